#ifndef PLATFORMGLUE_H
#define PLATFORMGLUE_H

class QDBusInterface;

// Services of the desktop session: keeping the display awake and hiding the whole
// application. Each is a no-op with one log line where the session bus is absent.
class PlatformGlue
{
public:
    // Asks the session's screen saver not to blank the display while the process lives.
    // Every call adds one inhibition; none is released before the process ends.
    static bool disableDisplaySleep();
    // Number of inhibitions granted so far.
    static int displaySleepInhibitions();
    // Hides every visible top-level window, remembering them for appUnhide.
    static void appHide();
    static void appUnhide();
    static bool isAppHidden();
};

#endif // PLATFORMGLUE_H
