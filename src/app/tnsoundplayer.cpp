#include "app/tnsoundplayer.h"

#include <QAudioOutput>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSound, "tarnex.sound")

TnMediaSoundPlayer::TnMediaSoundPlayer(QObject *parent)
    : TnSoundPlayer(parent),
      player(new QMediaPlayer(this)),
      output(new QAudioOutput(this))
{
    player->setAudioOutput(output);
    connect(player, &QMediaPlayer::errorOccurred, this,
            [](QMediaPlayer::Error, const QString &text) {
                qCWarning(lcSound) << "Alert sound:" << text;
            });
}

QMediaPlayer::PlaybackState TnMediaSoundPlayer::playbackState() const
{
    return player->playbackState();
}

QUrl TnMediaSoundPlayer::source() const
{
    return player->source();
}

int TnMediaSoundPlayer::loops() const
{
    return player->loops();
}

void TnMediaSoundPlayer::setSource(const QUrl &url)
{
    player->setSource(url);
}

void TnMediaSoundPlayer::setLoops(int loops)
{
    player->setLoops(loops);
}

void TnMediaSoundPlayer::play()
{
    player->play();
}

void TnMediaSoundPlayer::stop()
{
    player->stop();
}
