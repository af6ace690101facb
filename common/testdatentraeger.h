// A small real file system for tests of full disks and failing writes.
//
//     KleinerDatentraeger platte;            // a tmpfs of 256 KiB, mounted in a temporary folder
//     QVERIFY2(platte.bereit(), platte.fehler());
//     ... put the files to be replaced into platte.pfad() ...
//     platte.fuellen();                      // no byte fits any more
//     platte.freigeben(8192);                // or: room for a write that then stops midway
//
// The mount lives in a mount namespace of the test process alone: before main() runs, this
// header has the process leave the machine's mount namespace (unshare(CLONE_NEWNS), then every
// mount marked private), so nothing is ever mounted on the machine itself. That needs root
// (CI runs the tests as root). It happens before main so that every thread the test starts
// later, and every program it starts, shares the namespace.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testdatentraeger {

// 0 when the process has its own mount namespace, otherwise the errno of the attempt.
inline const int namensraumFehler = [] {
    if (::unshare(CLONE_NEWNS) != 0)
        return errno;
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ? 0 : errno;
}();

}  // namespace testdatentraeger

class KleinerDatentraeger {
public:
    // A new, empty file system in a temporary folder.
    explicit KleinerDatentraeger(qint64 groesse = 256 * 1024)
    {
        if (!m_ordner.isValid()) {
            m_fehler = "kein temporärer Ordner";
            return;
        }
        m_pfad = m_ordner.path();
        einhaengen(groesse);
    }
    // The file system mounted over the existing folder `ordner` (an installation a test made),
    // with the folder's files and subfolders copied onto it.
    KleinerDatentraeger(const QString& ordner, qint64 groesse)
    {
        m_pfad = QDir(ordner).absolutePath();
        QList<std::pair<QString, QByteArray>> dateien;
        QStringList ordnerListe;
        QDirIterator it(m_pfad, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            const QString relativ = p.mid(m_pfad.size() + 1);
            if (it.fileInfo().isDir()) {
                ordnerListe << relativ;
            } else {
                QFile f(p);
                if (!f.open(QIODevice::ReadOnly)) {
                    m_fehler = "nicht lesbar: " + p.toUtf8();
                    return;
                }
                dateien.append({relativ, f.readAll()});
            }
        }
        if (!einhaengen(groesse))
            return;
        std::sort(ordnerListe.begin(), ordnerListe.end());
        for (const QString& o : std::as_const(ordnerListe))
            QDir(m_pfad).mkpath(o);
        for (const auto& [relativ, inhalt] : std::as_const(dateien)) {
            QFile f(m_pfad + QLatin1Char('/') + relativ);
            if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size() || !f.flush()) {
                m_fehler = "nicht kopiert: " + relativ.toUtf8();
                m_eingehaengt = false;
                ::umount2(QFile::encodeName(m_pfad).constData(), MNT_DETACH);
                return;
            }
        }
    }
    ~KleinerDatentraeger()
    {
        if (m_eingehaengt)
            ::umount2(QFile::encodeName(m_pfad).constData(), MNT_DETACH);
    }
    KleinerDatentraeger(const KleinerDatentraeger&) = delete;
    KleinerDatentraeger& operator=(const KleinerDatentraeger&) = delete;

    bool bereit() const { return m_eingehaengt; }
    const char* fehler() const { return m_fehler.constData(); }
    // The mount point, with a trailing "/" (as the installation folder is written).
    QString pfad() const { return m_pfad + QLatin1Char('/'); }

    // Fills the file system with a hidden file until not one byte more fits.
    bool fuellen()
    {
        const int fd = ::open(QFile::encodeName(pfad() + QStringLiteral(".fueller")).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(64 * 1024, 'F');
        qsizetype stueck = block.size();
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), size_t(stueck));
            if (n > 0)
                continue;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == ENOSPC && stueck > 1) {
                stueck = 1;  // the last page of the file system, byte by byte
                continue;
            }
            break;
        }
        ::close(fd);
        return true;
    }

    // Gives `bytes` (whole pages) back, so that a longer write stops in the middle.
    bool freigeben(qint64 bytes)
    {
        const QByteArray f = QFile::encodeName(pfad() + QStringLiteral(".fueller"));
        struct stat st;
        return ::stat(f.constData(), &st) == 0 && st.st_size >= bytes && ::truncate(f.constData(), st.st_size - bytes) == 0;
    }

    // The names in a folder of the file system that a failed write might have left, hidden ones
    // included (the filler excepted).
    QStringList namen(const QString& unterordner = {}) const
    {
        QStringList n = QDir(pfad() + unterordner).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        n.removeAll(QStringLiteral(".fueller"));
        return n;
    }

private:
    bool einhaengen(qint64 groesse)
    {
        using testdatentraeger::namensraumFehler;
        if (namensraumFehler != 0) {
            m_fehler = "kein eigener Mount-Namensraum (nur als root): " + QByteArray(std::strerror(namensraumFehler));
            return false;
        }
        const QByteArray optionen = "size=" + QByteArray::number(groesse) + ",mode=0755";
        if (::mount("tmpfs", QFile::encodeName(m_pfad).constData(), "tmpfs", 0, optionen.constData()) != 0) {
            m_fehler = "tmpfs nicht eingehängt: " + QByteArray(std::strerror(errno));
            return false;
        }
        m_eingehaengt = true;
        return true;
    }

    QTemporaryDir m_ordner;
    QString m_pfad;
    QByteArray m_fehler;
    bool m_eingehaengt = false;
};
