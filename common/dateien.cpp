/*
 * Handles files through their raw byte paths: name bytes that are not UTF-8 travel inside QString
 * as U+DC80..U+DCFF and are turned back into the same bytes for every system call, so such files
 * can be listed, read, written and moved. DateiSchreiben is the writing core: it clears stale
 * scratch files of the target, writes a fresh scratch file in the same folder, syncs it and
 * renames it over the target, so a reader sees the old or the new file whole. DateiErsetzen and
 * ZeileSchreiben wrap it, and write errors come back as German sentences built from errno.
 */
#include "dateien.h"

#include "textcodec.h"

#include <algorithm>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <csignal>
#include <ctime>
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
    // Valid UTF-8 is taken as is; otherwise bytes below 0x80 stay and each higher byte b becomes
    // U+DC00+b (0xE4 becomes U+DCE4), so PfadBytes can restore it exactly.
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
    // A path without marker characters is plain UTF-8.
    if (std::none_of(pfad.begin(), pfad.end(), IstByteErsatz))
        return pfad.toUtf8();
    QByteArray bytes;
    qsizetype von = 0;
    // Runs between markers are encoded as UTF-8 and each marker becomes its single byte: "a",
    // U+DCE4, "b" gives 61 E4 62.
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
        // Flag 0 follows links, so a link to an ordinary file is listed too.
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
    // nullopt when the path cannot be opened, is no ordinary file, or cannot be handed to QFile.
    if (f < 0)
        return std::nullopt;
    struct stat st;
    if (fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(f);
        return std::nullopt;
    }
    QFile datei;
    // With AutoCloseHandle QFile closes f when datei ends; the manual close calls cover only the
    // paths before the handover.
    if (!datei.open(f, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(f);
        return std::nullopt;
    }
    // A negative limit reads the whole file.
    return hoechstens < 0 ? datei.readAll() : datei.read(hoechstens);
}

// A file that is already gone counts as removed.
bool DateiEntfernen(const QString& pfad) { return ::unlink(PfadBytes(pfad).constData()) == 0 || errno == ENOENT; }

QUrl DateiAdresse(const QString& pfad)
{
    // Every byte but "/" is percent-encoded, so raw name bytes and spaces survive in the URL (byte
    // 0xE4 becomes %E4).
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

// Maps the errno values a write commonly meets to a German reason; any other number is named as it
// is.
QString SchreibfehlerGrund(int fehlernummer)
{
    switch (fehlernummer) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("Auf dem Datenträger ist kein Platz mehr.");
    case EACCES:
    case EPERM: return QStringLiteral("Der Zugriff wurde verweigert.");
    case EROFS: return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case EIO: return QStringLiteral("Der Datenträger meldet einen Ein-/Ausgabefehler.");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("Der Ordner ist nicht vorhanden.");
    case EISDIR: return QStringLiteral("An dieser Stelle liegt ein Ordner.");
    case EFBIG: return QStringLiteral("Die Datei ist zu groß für den Datenträger.");
    case ENAMETOOLONG: return QStringLiteral("Der Dateiname ist zu lang.");
    case EMFILE:
    case ENFILE:
    case ENOMEM: return QStringLiteral("Dem System fehlen gerade die Mittel dazu.");
    default: return QStringLiteral("Der Systemfehler %1 ist aufgetreten.").arg(fehlernummer);
    }
}

QString SchreibfehlerText(const QString& pfad, int fehlernummer)
{
    return QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden. ").arg(DateinameAnzeige(pfad)) +
           SchreibfehlerGrund(fehlernummer);
}

int AllesSchreiben(int fd, const char* daten, qsizetype laenge)
{
    for (qsizetype pos = 0; pos < laenge;) {
        const ssize_t n = ::write(fd, daten + pos, size_t(laenge - pos));
        // An interrupted write is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;  // nothing taken and no error: the file system has no room
        pos += n;
    }
    return 0;
}

int DateiSchliessen(int fd)
{
    // Linux frees the descriptor even when close fails; it is never tried again.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

void OrdnerSynchronisieren(const QString& ordner)
{
    const int fd = ::open(PfadBytes(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);  // some file systems cannot sync a folder; the file itself is synced already
    ::close(fd);
}

namespace {
// Marks scratch names; SchreibresteEntfernen and IstSchreibrest recognise leftovers by it.
const QByteArray Restmarke = ".schreiben-";

// The first part of a temporary name of the file `name`: "." + name + ".schreiben-", with the
// name cut so that the whole stays a valid file name.
QByteArray RestAnfang(const QByteArray& name) { return '.' + name.left(180) + Restmarke; }

// A temporary name ".<name>.schreiben-<pid>-<zufall>" whose program is gone or which is old.
bool IstSchreibrest(int ordnerFd, const char* eintrag)
{
    const QByteArray e(eintrag);
    const qsizetype marke = e.lastIndexOf(Restmarke);
    // The marker must follow a leading dot and at least one more character.
    if (e.size() < 2 || e[0] != '.' || marke < 1)
        return false;
    // The tail must split into exactly a pid and a random part: ".mail.mld.schreiben-4711-k3x9"
    // gives "4711" and "k3x9".
    const QList<QByteArray> teile = e.mid(marke + Restmarke.size()).split('-');
    bool zahl = false;
    const long pid = teile.size() == 2 ? teile[0].toLong(&zahl) : 0;
    if (!zahl || pid <= 0)
        return false;
    struct stat st;
    // lstat semantics: links and folders are never removed.
    if (::fstatat(ordnerFd, eintrag, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Only ESRCH counts as dead; EPERM means a process of another user still lives. A scratch file
    // untouched for over 600 seconds goes even if its pid lives.
    const bool tot = ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    return tot || ::time(nullptr) - st.st_mtime > 600;
}
}  // namespace

void SchreibresteEntfernen(const QString& ordner, const QString& name)
{
    DIR* d = opendir(PfadBytes(ordner).constData());
    if (!d)
        return;
    // An empty name takes "." as prefix, so every hidden entry of the folder is examined.
    const QByteArray anfang = name.isEmpty() ? QByteArray(".") : RestAnfang(PfadBytes(name));
    while (const dirent* e = readdir(d))
        if (std::strncmp(e->d_name, anfang.constData(), size_t(anfang.size())) == 0 && IstSchreibrest(dirfd(d), e->d_name))
            ::unlinkat(dirfd(d), e->d_name, 0);
    closedir(d);
}

QString DateiSchreiben(const QString& pfad, QByteArrayView inhalt, Dateiart art)
{
    // One piece is written as a span of one.
    return DateiSchreiben(pfad, std::span<const QByteArrayView>(&inhalt, 1), art);
}

namespace {
// The pieces one after the other; small ones are gathered so that a write carries 64 KiB.
int TeileSchreiben(int fd, std::span<const QByteArrayView> teile)
{
    constexpr qsizetype Block = 64 * 1024;
    QByteArray sammlung;
    for (QByteArrayView teil : teile) {
        // The gathered bytes go out first when the next piece would push them past 64 KiB: 60 KiB
        // gathered plus a 10 KiB piece writes the 60 KiB, then gathers the 10.
        if (sammlung.size() + teil.size() > Block && !sammlung.isEmpty()) {
            if (const int fehler = AllesSchreiben(fd, sammlung.constData(), sammlung.size()))
                return fehler;
            sammlung.resize(0);  // keeps its room for the next pieces
        }
        // A piece of 64 KiB or more is written directly, after the earlier gathered bytes.
        if (teil.size() >= Block) {
            if (const int fehler = AllesSchreiben(fd, teil.data(), teil.size()))
                return fehler;
        } else {
            if (sammlung.capacity() < Block)
                sammlung.reserve(Block);
            sammlung.append(teil.data(), teil.size());
        }
    }
    // The rest; with nothing gathered the loop does not run and 0 is returned.
    return AllesSchreiben(fd, sammlung.constData(), sammlung.size());
}
}  // namespace

QString DateiSchreiben(const QString& pfad, std::span<const QByteArrayView> teile, Dateiart art)
{
    const QByteArray ziel = PfadBytes(pfad);
    const qsizetype schnitt = ziel.lastIndexOf('/');
    // "mail.mld" gives folder ".", "/x" gives "/", "a/b" gives "a".
    const QByteArray ordner = schnitt < 0 ? QByteArray(".") : schnitt == 0 ? QByteArray("/") : ziel.left(schnitt);
    const QByteArray name = ziel.mid(schnitt + 1);
    // Helper files skip both fsyncs.
    const bool synchron = art != Dateiart::Hilfsdatei;
    // A path ending in "/" names no file.
    if (name.isEmpty())
        return SchreibfehlerText(pfad, EISDIR);
    // Leftovers of earlier runs for this name go before a new scratch file is made.
    SchreibresteEntfernen(DateinameAusBytes(ordner), DateinameAusBytes(name));

    // A replaced file keeps its access rights; a new one gets the usual ones (or the owner's only).
    mode_t rechte = art == Dateiart::NurBesitzer ? 0600 : 0666;
    struct stat alt;
    const bool vorhanden = ::stat(ziel.constData(), &alt) == 0;
    if (vorhanden && S_ISDIR(alt.st_mode))
        return SchreibfehlerText(pfad, EISDIR);
    // A replaced file keeps its exact mode bits, except owner-only files, which are always 0600.
    if (vorhanden && art != Dateiart::NurBesitzer)
        rechte = alt.st_mode & 07777;

    QByteArray temp;
    int fd = -1;
    // Up to 100 random base-36 names; O_EXCL guarantees a new file, any error other than EEXIST
    // ends at once.
    for (int versuch = 0; fd < 0 && versuch < 100; ++versuch) {
        temp = ordner + '/' + RestAnfang(name) + QByteArray::number(qint64(::getpid())) + '-' +
               QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, art == Dateiart::NurBesitzer ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return SchreibfehlerText(pfad, errno);
    }
    if (fd < 0)
        return SchreibfehlerText(pfad, EEXIST);

    int fehler = 0;
    // fchmod is not cut by the umask as the mode given to open is, so the old bits come back
    // exactly.
    if (vorhanden && art != Dateiart::NurBesitzer && ::fchmod(fd, rechte) != 0)
        fehler = errno;
    if (fehler == 0)
        fehler = TeileSchreiben(fd, teile);
    if (fehler == 0 && synchron && ::fsync(fd) != 0)
        fehler = errno;
    // The descriptor is closed even after an earlier error; its own error counts only when none
    // came before.
    const int schliessen = DateiSchliessen(fd);
    if (fehler == 0)
        fehler = schliessen;
    // The scratch file lies in the target's folder, so rename swaps the file in one step.
    if (fehler == 0 && ::rename(temp.constData(), ziel.constData()) != 0)
        fehler = errno;
    // On any failure the scratch file goes and the target stays untouched.
    if (fehler != 0) {
        ::unlink(temp.constData());
        return SchreibfehlerText(pfad, fehler);
    }
    // Syncing the folder makes the rename itself lasting.
    if (synchron)
        OrdnerSynchronisieren(DateinameAusBytes(ordner));
    return {};
}

bool DateiErsetzen(const QString& pfad, const QByteArray& inhalt, bool nurBesitzer)
{
    // DateiSchreiben reports success as an empty message.
    return DateiSchreiben(pfad, inhalt, nurBesitzer ? Dateiart::NurBesitzer : Dateiart::Nutzerdaten).isEmpty();
}

bool ZeileSchreiben(const QString& pfad, const QString& wert)
{
    // Hilfsdatei: no fsync of file or folder.
    return DateiSchreiben(pfad, TextKodieren(wert) + "\r\n", Dateiart::Hilfsdatei).isEmpty();
}

bool DateiVerschieben(const QString& quelle, const QString& ziel)
{
    const QByteArray von = PfadBytes(quelle), nach = PfadBytes(ziel);
    // Only an ordinary file is moved.
    if (!IstDatei(von))
        return false;
    // Never over an existing target, not even one that appears meanwhile.
    if (::renameat2(AT_FDCWD, von.constData(), AT_FDCWD, nach.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS means the flag is not supported; any other error, such as an existing
    // target, fails.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat st;  // a file system without that flag
    // Without the flag, the target must not exist, not even as a dangling link, before the plain
    // rename.
    return ::lstat(nach.constData(), &st) != 0 && ::rename(von.constData(), nach.constData()) == 0;
}

QString FreierDateiname(const QString& pfad)
{
    // A free path comes back unchanged.
    if (!QFileInfo::exists(pfad))
        return pfad;
    const QFileInfo fi(pfad);
    const QString ordner = fi.path();
    const QString stamm = fi.completeBaseName();
    const QString endung = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    // "/a/brief.txt" tries "/a/brief_2.txt", "/a/brief_3.txt" and so on; "x.tar.gz" becomes
    // "x.tar_2.gz", as the last suffix only is kept apart.
    for (int n = 2;; ++n) {
        const QString kandidat = ordner + QLatin1Char('/') + stamm + QLatin1Char('_') + QString::number(n) + endung;
        if (!QFileInfo::exists(kandidat))
            return kandidat;
    }
}
