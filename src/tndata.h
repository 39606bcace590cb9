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

public slots:
    void on_SecondaryInstanceStarted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // TNDATA_H
