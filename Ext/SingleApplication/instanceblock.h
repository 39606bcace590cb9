#ifndef INSTANCEBLOCK_H
#define INSTANCEBLOCK_H

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>

// The shared-memory record all instances of one user meet in. Its layout is shared
// between processes of the same build (host byte order), so the size and offsets are fixed.
struct InstanceBlock
{
    quint8 primaryRunning;
    quint8 padding1[3];
    quint32 secondaryCount;
    qint64 primaryProcessId;
    char primaryUserName[128];
    quint16 checksum;
    quint8 padding2[6];

    static constexpr int UserNameMax = 127;

    void reset();
    quint16 computeChecksum() const;
    bool isConsistent() const { return checksum == computeChecksum(); }
    void seal() { checksum = computeChecksum(); }
    // Stores at most UserNameMax bytes and a NUL; does not reseal.
    void setPrimaryUserName(const QByteArray &name);
    QByteArray userName() const;
};

static_assert(sizeof(InstanceBlock) == 152, "instance block layout");
static_assert(offsetof(InstanceBlock, secondaryCount) == 4, "instance block layout");
static_assert(offsetof(InstanceBlock, primaryProcessId) == 8, "instance block layout");
static_assert(offsetof(InstanceBlock, primaryUserName) == 16, "instance block layout");
static_assert(offsetof(InstanceBlock, checksum) == 144, "instance block layout");

#endif // INSTANCEBLOCK_H
