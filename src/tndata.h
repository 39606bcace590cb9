#ifndef TNDATA_H
#define TNDATA_H

#include <QObject>
#include <QString>

class QQmlApplicationEngine;

// The application's data hub: owns the application's state and services for the whole run
// and is published to QML as "tndata".
class TnData : public QObject
{
    Q_OBJECT
public:
    TnData(QObject *app, QQmlApplicationEngine *engine, bool updateMode);
    ~TnData() override;

    // Splash and logon documents report that they exist.
    Q_INVOKABLE void loadSplashCompl();
    Q_INVOKABLE void loadLogonCompl();

    QQmlApplicationEngine *engine = nullptr;
    bool updateMode = false;
    bool splashLoaded = false;
    bool logonLoaded = false;

    // ---- Number and hotkey texts (static, no hub state) ----
    // x with 10 decimals in the locale's form, trailing zeros (and a bare separator) cut.
    static QString doubleToStr(double x);
    // Display text of a hotkey; this platform shows the modifier names as they stand.
    static QString getHotkeyString(const QString &val);
    // ---- end of number and hotkey texts ----

public slots:
    void on_SecondaryInstanceStarted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Nearest int, halves away from zero; a positive value a hair (1e-12 relative) below
// a half counts as the half. Saturates at the int range, NaN gives 0.
int fuzzyRound(double x);

#endif // TNDATA_H
