#include "SingleApplication/instanceblock.h"

#include <QByteArrayView>

#include <cstring>

void InstanceBlock::reset()
{
    primaryRunning = 0;
    secondaryCount = 0;
    primaryProcessId = -1;
    primaryUserName[0] = '\0';
    seal();
}

quint16 InstanceBlock::computeChecksum() const
{
    return qChecksum(QByteArrayView(reinterpret_cast<const char *>(this),
                                    offsetof(InstanceBlock, checksum)));
}

void InstanceBlock::setPrimaryUserName(const QByteArray &name)
{
    const int len = qMin<int>(name.size(), UserNameMax);
    std::memcpy(primaryUserName, name.constData(), len);
    primaryUserName[len] = '\0';
}

QByteArray InstanceBlock::userName() const
{
    return QByteArray(primaryUserName, qstrnlen(primaryUserName, sizeof(primaryUserName)));
}
