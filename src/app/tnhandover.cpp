#include "app/tnhandover.h"

#include <QThread>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#endif

void TnHandover::release(const void *token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void *>(token));
#else
    Q_UNUSED(token)
#endif
}

void TnHandover::acquire(const void *token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void *>(token));
#else
    Q_UNUSED(token)
#endif
}

namespace {

// The queued call. Qt's post list of the receiving thread is one lock inside Qt: a post
// releases the receiving thread's token, a delivery acquires its own thread's token, as
// that lock orders them. The release comes last in the move into Qt's slot object, after
// every write of ours to the call's memory; the acquire comes before the first read of it.
// Qt may free the slot object on the posting thread once both have let go of it, so the
// receiving side releases the call itself when done and the destructor acquires it.
class HandoverCall
{
public:
    HandoverCall(std::unique_ptr<TnHandover::Parcel> p, const QThread *receiver)
        : parcel(std::move(p)), receiver(receiver)
    {
    }
    HandoverCall(HandoverCall &&other) noexcept
        : parcel(std::move(other.parcel)), receiver(other.receiver)
    {
        TnHandover::release(receiver);
    }
    ~HandoverCall()
    {
        TnHandover::acquire(QThread::currentThread());
        TnHandover::acquire(this);
    }
    void operator()()
    {
        TnHandover::acquire(QThread::currentThread());
        std::unique_ptr<TnHandover::Parcel> p = std::move(parcel);
        TnHandover::release(this);
        p->run();
    }

private:
    std::unique_ptr<TnHandover::Parcel> parcel;
    const QThread *receiver;
};

} // namespace

void TnHandover::postParcel(QObject *context, std::unique_ptr<Parcel> parcel)
{
    const QThread *receiver = context->thread();
    if (!QMetaObject::invokeMethod(context, HandoverCall(std::move(parcel), receiver),
                                   Qt::QueuedConnection))
        qWarning("A call queued to %s was not taken", context->metaObject()->className());
}
