/*
 * Mounts a tmpfs of the requested size, reachable by its owner only, on a fresh temporary folder
 * and detaches it on destruction. fill() writes into it until writes fail.
 */
#include "SmallFileSystem.h"

#include <QFile>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace BerthixTesting {

SmallFileSystem::SmallFileSystem(qint64 bytes)
{
    // For 65536 bytes the options read size=65536,mode=0700.
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    m_mounted = m_dir.isValid()
                && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.constData())
                       == 0;
}

SmallFileSystem::~SmallFileSystem()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void SmallFileSystem::fill() const
{
    const int filler = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (filler < 0)
        return;
    const QByteArray block(4096, 'f');
    // Whole 4096-byte blocks are written first; single bytes then use up the space that is left
    // once no whole block fits, until write returns 0 or fails.
    while (::write(filler, block.constData(), size_t(block.size())) > 0) {
    }
    // The last partial block.
    while (::write(filler, block.constData(), 1) > 0) {
    }
    ::close(filler);
}

} // namespace BerthixTesting
