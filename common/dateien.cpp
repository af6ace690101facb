#include "dateien.h"

#include "textcodec.h"

#include <algorithm>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr char16_t ByteErsatz = 0xDC00;  // U+DC80..U+DCFF stand for the bytes 0x80..0xFF

bool IstByteErsatz(QChar c) { return c.unicode() >= ByteErsatz + 0x80 && c.unicode() <= ByteErsatz + 0xFF; }

bool IstDatei(const QByteArray& pfad)
{
    struct stat st;
    return !pfad.isEmpty() && ::stat(pfad.constData(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

QString DateinameAusBytes(QByteArrayView roh)
{
    if (IstUtf8(roh))
        return QString::fromUtf8(roh);
    QString name;
    name.reserve(roh.size());
    for (const char b : roh) {
        const auto u = static_cast<unsigned char>(b);
        name += u < 0x80 ? QChar(char16_t(u)) : QChar(char16_t(ByteErsatz + u));
    }
    return name;
}

QByteArray PfadBytes(const QString& pfad)
{
    if (std::none_of(pfad.begin(), pfad.end(), IstByteErsatz))
        return pfad.toUtf8();
    QByteArray bytes;
    qsizetype von = 0;
    for (qsizetype i = 0; i < pfad.size(); ++i) {
        if (!IstByteErsatz(pfad[i]))
            continue;
        bytes += QStringView(pfad).sliced(von, i - von).toUtf8();
        bytes += char(pfad[i].unicode() - ByteErsatz);
        von = i + 1;
    }
    bytes += QStringView(pfad).sliced(von).toUtf8();
    return bytes;
}

QString DateinameAnzeige(const QString& name)
{
    QString anzeige = name;
    for (QChar& c : anzeige)
        if (IstByteErsatz(c))
            c = Win1252Zeichen(c.unicode() - ByteErsatz);
    return anzeige;
}

QStringList DateienImOrdner(const QString& ordner)
{
    QStringList namen;
    DIR* d = opendir(PfadBytes(ordner).constData());
    if (!d)
        return namen;
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;  // hidden files, and the folder itself and its parent
        struct stat st;
        if (fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
            namen.append(DateinameAusBytes(e->d_name));
    }
    closedir(d);
    return namen;
}

std::optional<QByteArray> DateiInhalt(const QString& pfad, qsizetype hoechstens)
{
    // Without waiting: a FIFO opened for reading would wait for a writer, and a device or a
    // socket is no file to read whole. Only an ordinary file is read.
    const int f = ::open(PfadBytes(pfad).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (f < 0)
        return std::nullopt;
    struct stat st;
    if (fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(f);
        return std::nullopt;
    }
    QFile datei;
    if (!datei.open(f, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(f);
        return std::nullopt;
    }
    return hoechstens < 0 ? datei.readAll() : datei.read(hoechstens);
}

bool DateiEntfernen(const QString& pfad) { return ::unlink(PfadBytes(pfad).constData()) == 0 || errno == ENOENT; }

QUrl DateiAdresse(const QString& pfad)
{
    return QUrl::fromEncoded("file://" + QByteArray(PfadBytes(pfad)).toPercentEncoding("/"), QUrl::StrictMode);
}

bool DateiVorhanden(const QString& pfad)
{
    return IstDatei(PfadBytes(pfad));
}

QString DateiLesen(const QString& pfad)
{
    const std::optional<QByteArray> inhalt = DateiInhalt(pfad);
    return inhalt ? TextDekodieren(*inhalt) : QString();
}

bool DateiErsetzen(const QString& pfad, const QByteArray& inhalt, bool nurBesitzer)
{
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (nurBesitzer)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(inhalt) != inhalt.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool ZeileSchreiben(const QString& pfad, const QString& wert)
{
    return DateiErsetzen(pfad, TextKodieren(wert) + "\r\n");
}

bool DateiVerschieben(const QString& quelle, const QString& ziel)
{
    const QByteArray von = PfadBytes(quelle), nach = PfadBytes(ziel);
    if (!IstDatei(von))
        return false;
    // Never over an existing target, not even one that appears meanwhile.
    if (::renameat2(AT_FDCWD, von.constData(), AT_FDCWD, nach.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat st;  // a file system without that flag
    return ::lstat(nach.constData(), &st) != 0 && ::rename(von.constData(), nach.constData()) == 0;
}

QString FreierDateiname(const QString& pfad)
{
    if (!QFileInfo::exists(pfad))
        return pfad;
    const QFileInfo fi(pfad);
    const QString ordner = fi.path();
    const QString stamm = fi.completeBaseName();
    const QString endung = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    for (int n = 2;; ++n) {
        const QString kandidat = ordner + QLatin1Char('/') + stamm + QLatin1Char('_') + QString::number(n) + endung;
        if (!QFileInfo::exists(kandidat))
            return kandidat;
    }
}
