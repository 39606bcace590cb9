#ifndef TNHANDOVER_H
#define TNHANDOVER_H

#include <QObject>

#include <memory>
#include <type_traits>
#include <utility>

// Work handed between threads through Qt's own queues (the event queue, the thread pool)
// is ordered by locks inside Qt's library. A Qt built without the thread sanitizer hides
// those locks from it, so the hand-overs here also tell the sanitizer: what the sending
// thread wrote before a release is ordered before what the receiving thread reads after
// the acquire of the same token. In other builds the marks are empty.
class TnHandover
{
public:
    static void release(const void *token);
    static void acquire(const void *token);

    // Calls f once on context's thread from its event queue; dropped (f destroyed
    // unrun, on context's thread) if context goes first. Any thread.
    template <typename F>
    static void post(QObject *context, F &&f)
    {
        using Fn = std::decay_t<F>;
        struct Call final : Parcel
        {
            explicit Call(Fn &&g) : fn(std::move(g)) {}
            void run() override { fn(); }
            Fn fn;
        };
        std::unique_ptr<Parcel> parcel(new Call(Fn(std::forward<F>(f))));
        postParcel(context, std::move(parcel));
    }

    struct Parcel
    {
        virtual ~Parcel() = default;
        virtual void run() = 0;
    };

private:
    // Queues the filled parcel; the queued call's wrapper marks the hand-over as Qt's post
    // list of the receiving thread orders it (see tnhandover.cpp).
    static void postParcel(QObject *context, std::unique_ptr<Parcel> parcel);
};

#endif // TNHANDOVER_H
