#include "app/tnhandover.h"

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

// The queued call: holds the parcel, acquires it before it is run or dropped.
class HandoverCall
{
public:
    explicit HandoverCall(std::unique_ptr<TnHandover::Parcel> p) : parcel(std::move(p)) {}
    HandoverCall(HandoverCall &&) = default;
    ~HandoverCall()
    {
        if (parcel)
            TnHandover::acquire(parcel.get());
    }
    void operator()()
    {
        TnHandover::acquire(parcel.get());
        std::unique_ptr<TnHandover::Parcel> p = std::move(parcel);
        p->run();
    }

private:
    std::unique_ptr<TnHandover::Parcel> parcel;
};

} // namespace

void TnHandover::postParcel(QObject *context, std::unique_ptr<Parcel> parcel)
{
    release(parcel.get());
    QMetaObject::invokeMethod(context, HandoverCall(std::move(parcel)), Qt::QueuedConnection);
}
