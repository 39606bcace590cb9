#ifndef TNSOUNDPLAYER_H
#define TNSOUNDPLAYER_H

// The hub's alert sound player: the few media-player calls the windows make, behind one
// class, so that a run without audio output can put a recording player in its place.
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

class QAudioOutput;

class TnSoundPlayer : public QObject
{
public:
    using QObject::QObject;

    virtual QMediaPlayer::PlaybackState playbackState() const = 0;
    virtual QUrl source() const = 0;
    virtual int loops() const = 0;
    virtual void setSource(const QUrl &url) = 0;
    // 1 plays once, QMediaPlayer::Infinite repeats until stopped.
    virtual void setLoops(int loops) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
};

// Plays on the system's default audio output; errors go to the log.
class TnMediaSoundPlayer : public TnSoundPlayer
{
public:
    explicit TnMediaSoundPlayer(QObject *parent = nullptr);

    QMediaPlayer::PlaybackState playbackState() const override;
    QUrl source() const override;
    int loops() const override;
    void setSource(const QUrl &url) override;
    void setLoops(int loops) override;
    void play() override;
    void stop() override;

private:
    QMediaPlayer *player = nullptr;
    QAudioOutput *output = nullptr;
};

#endif // TNSOUNDPLAYER_H
