#include "kopfindex.h"

#include "dateien.h"
#include "hintergrund.h"

#include <QDir>
#include <QFile>

#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

// The index file:
//   head     8 bytes "BrvKopf\n", u32 KopfindexVersion, u32 number of records, u64 XXH3 (64 bits,
//            seed 0) of the records
//   records  one per mail file, in the order of the list:
//            u32 length of the rest, u16 length of the name, the name's bytes,
//            u64 size, u64 inode, i64 modification time, i64 change time (ns),
//            u8 flags (1 attachment, 2 no head), then the line, the sender, the recipient and the
//            subject, each as u32 length and UTF-8.
// Numbers are little-endian, as this machine writes them; another byte order fails the version.

namespace {

constexpr char Kennzeichen[8] = {'B', 'r', 'v', 'K', 'o', 'p', 'f', '\n'};
constexpr qsizetype Kopflaenge = 24;

// Work is handed out in blocks of this many files.
constexpr size_t Block = 64;

// The bytes of a mail file read first (KopfwerteAusAnfang).
constexpr qsizetype ErsterTeil = 8192;

struct Kennung {
    quint64 groesse = 0, inode = 0;
    qint64 geaendert = 0, umbenannt = 0;  // st_mtim and st_ctim in ns

    static Kennung Von(const struct stat& st)
    {
        return {quint64(st.st_size), quint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
    }
    bool operator==(const Kennung&) const = default;
};

// ---- records ----

template <typename T> void Anhaengen(QByteArray& b, T wert) { b.append(reinterpret_cast<const char*>(&wert), sizeof wert); }

void TextAnhaengen(QByteArray& b, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    Anhaengen(b, quint32(utf8.size()));
    b.append(utf8);
}

// Appends the record of a file to `b`.
void SatzBilden(QByteArray& b, QByteArrayView roh, const Kennung& k, const Kopfwerte& w, const QString& zeile)
{
    const qsizetype anfang = b.size();
    Anhaengen(b, quint32(0));  // the length, filled in below
    Anhaengen(b, quint16(roh.size()));
    b.append(roh);
    Anhaengen(b, k.groesse);
    Anhaengen(b, k.inode);
    Anhaengen(b, k.geaendert);
    Anhaengen(b, k.umbenannt);
    Anhaengen(b, quint8((w.HatAnlagen ? 1 : 0) | (w.OhneKopf ? 2 : 0)));
    for (const QString* t : {&zeile, &w.Absender, &w.Empfaenger, &w.Betreff})
        TextAnhaengen(b, *t);
    const quint32 rest = quint32(b.size() - anfang - 4);
    std::memcpy(b.data() + anfang, &rest, 4);
}

// The records made by one thread, one behind the other in blocks that never move (a block is
// only appended to within the room it was made with), so that a record is not a piece of memory
// of its own: making and freeing 100,000 of them cost more than composing them.
struct Satzspeicher {
    static constexpr qsizetype Blockgroesse = 256 * 1024;
    std::vector<QByteArray> bloecke;

    QByteArrayView Ablegen(QByteArrayView roh, const Kennung& k, const Kopfwerte& w, const QString& zeile)
    {
        // at most three bytes of UTF-8 for every unit of the texts
        const qsizetype hoechstens =
            64 + roh.size() + 3 * (zeile.size() + w.Absender.size() + w.Empfaenger.size() + w.Betreff.size());
        if (bloecke.empty() || bloecke.back().capacity() - bloecke.back().size() < hoechstens) {
            bloecke.emplace_back();
            bloecke.back().reserve(std::max(Blockgroesse, hoechstens));
        }
        QByteArray& block = bloecke.back();
        const qsizetype anfang = block.size();
        [[maybe_unused]] const char* daten = block.constData();
        SatzBilden(block, roh, k, w, zeile);
        Q_ASSERT(block.constData() == daten);
        return QByteArrayView(block.constData() + anfang, block.size() - anfang);
    }
};

// Reads a record or an index head; every read is checked against the end.
struct Leser {
    const char* p;
    const char* ende;
    bool ok = true;

    template <typename T> T Zahl()
    {
        T wert{};
        if (ende - p < qsizetype(sizeof wert)) {
            ok = false;
            return wert;
        }
        std::memcpy(&wert, p, sizeof wert);
        p += sizeof wert;
        return wert;
    }
    QByteArrayView Bytes(qsizetype n)
    {
        if (n < 0 || ende - p < n) {
            ok = false;
            return {};
        }
        const QByteArrayView b(p, n);
        p += n;
        return b;
    }
    QByteArrayView Text() { return Bytes(qsizetype(Zahl<quint32>())); }
};

struct Satzteile {
    QByteArrayView name;
    Kennung kennung;
    quint8 marken = 0;
    QByteArrayView zeile, absender, empfaenger, betreff;
};

bool SatzLesen(QByteArrayView satz, Satzteile& t)
{
    Leser l{satz.data(), satz.data() + satz.size()};
    l.Zahl<quint32>();
    t.name = l.Bytes(l.Zahl<quint16>());
    t.kennung.groesse = l.Zahl<quint64>();
    t.kennung.inode = l.Zahl<quint64>();
    t.kennung.geaendert = l.Zahl<qint64>();
    t.kennung.umbenannt = l.Zahl<qint64>();
    t.marken = l.Zahl<quint8>();
    t.zeile = l.Text();
    t.absender = l.Text();
    t.empfaenger = l.Text();
    t.betreff = l.Text();
    return l.ok && l.p == l.ende;
}

// ---- the folder ----

// A file name in the folder's block of names. For the order, the first 16 bytes of the name are
// also kept as two numbers that compare as the bytes do (zeros behind a shorter name, which
// sort it before a longer one it begins, as the names compare).
struct Dateiname {
    quint64 schluessel[2] = {0, 0};
    quint32 anfang = 0, laenge = 0;
    quint32 nummer = 0;  // its place in the folder's own order
};

// The files of a folder: their names one after the other, each ended by a NUL, and whether
// every name is plain ASCII.
struct Verzeichnis {
    QByteArray namen;
    std::vector<Dateiname> liste;
    bool ascii = true;
};

quint64 Schluessel(const char* name, size_t n)
{
    unsigned char b[8] = {};
    std::memcpy(b, name, std::min<size_t>(n, 8));
    quint64 s = 0;
    for (unsigned char c : b)
        s = s << 8 | c;
    return s;
}

// The ordinary files of a folder that are not hidden: every one for `alle`, otherwise those
// ending in ".eml" (in any letter case). `gelistet`, when given, learns of every 256 files listed
// and of the end.
Verzeichnis DateienLesen(DIR* d, bool alle, const std::function<void(const Verzeichnis&)>& gelistet)
{
    Verzeichnis v;
    // Room for as many names as the folder's size may hold, so that nothing is copied as the
    // lists grow (memory reserved but never touched costs nothing).
    struct stat ordner;
    if (fstat(dirfd(d), &ordner) == 0 && ordner.st_size > 0) {
        const qint64 groesse = std::min<qint64>(ordner.st_size, qint64(1) << 28);
        v.namen.reserve(qsizetype(groesse));
        v.liste.reserve(size_t(groesse / 16));
    }
    while (dirent* e = readdir(d)) {
        const char* name = e->d_name;
        if (name[0] == '.')
            continue;
        const size_t n = std::strlen(name);
        if (!alle && (n < 4 || strcasecmp(name + n - 4, ".eml") != 0))
            continue;
        bool datei = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            datei = fstatat(dirfd(d), name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (!datei)
            continue;
        Dateiname dn;
        dn.anfang = quint32(v.namen.size());
        dn.laenge = quint32(n);
        dn.schluessel[0] = Schluessel(name, n);
        dn.schluessel[1] = n > 8 ? Schluessel(name + 8, n - 8) : 0;
        dn.nummer = quint32(v.liste.size());
        v.liste.push_back(dn);
        v.namen.append(name, qsizetype(n + 1));
        v.ascii = v.ascii && std::all_of(name, name + n, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (gelistet && v.liste.size() % 256 == 0)
            gelistet(v);
    }
    if (gelistet)
        gelistet(v);
    return v;
}

std::string_view Sicht(QByteArrayView b) { return std::string_view(b.data(), size_t(b.size())); }

// The files in the order of the list (DateinameVor). Plain ASCII names sort the same by their
// bytes as by their characters, which is quicker, most of all by the numbers of their first
// bytes; the names they are shown by are then made on every core (DateiLesen).
std::vector<Listeneintrag> DateienOrdnen(Verzeichnis& v)
{
    const char* namen = v.namen.constData();
    if (v.ascii) {
        std::sort(v.liste.begin(), v.liste.end(), [namen](const Dateiname& a, const Dateiname& b) {
            if (a.schluessel[0] != b.schluessel[0])
                return a.schluessel[0] > b.schluessel[0];
            if (a.schluessel[1] != b.schluessel[1])
                return a.schluessel[1] > b.schluessel[1];
            return std::string_view(namen + a.anfang, a.laenge) > std::string_view(namen + b.anfang, b.laenge);
        });
    }
    std::vector<Listeneintrag> mails(v.liste.size());
    for (size_t k = 0; k < mails.size(); ++k) {
        mails[k].roh = QByteArrayView(namen + v.liste[k].anfang, v.liste[k].laenge);
        if (!v.ascii)
            mails[k].name = DateinameAusBytes(mails[k].roh);
    }
    if (!v.ascii)
        std::sort(mails.begin(), mails.end(), [](const Listeneintrag& a, const Listeneintrag& b) { return DateinameVor(a.name, b.name); });
    return mails;
}

// Reads the first bytes of an open file, at most n of them.
qsizetype AnfangLesen(int f, char* ziel, qsizetype n)
{
    qsizetype gelesen = 0;
    while (gelesen < n) {
        const ssize_t r = read(f, ziel + gelesen, size_t(n - gelesen));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        gelesen += r;
    }
    return gelesen;
}

// A loaded index: its records in the order of the file, each with the name it belongs to.
struct GeladenerIndex {
    std::shared_ptr<const QByteArray> daten;
    std::vector<std::pair<std::string_view, QByteArrayView>> saetze;
    bool gueltig = false;
};

// The smallest record: its length, the length of the name, the four numbers of the identity,
// the flags and the lengths of the four texts.
constexpr qsizetype KleinsterSatz = 4 + 2 + 4 * 8 + 1 + 4 * 4;

// Splits the bytes of an index file into its records; false for an index that cannot be used.
// Each record is only split off here; its parts are checked where they are read (SatzLesen).
// The number of records in the head is not covered by the checksum: it is checked against what
// the bytes can hold before any room is taken for it.
bool IndexZerlegen(QByteArrayView daten, std::vector<std::pair<std::string_view, QByteArrayView>>& saetze)
{
    saetze.clear();
    Leser l{daten.data(), daten.data() + daten.size()};
    if (l.Bytes(8) != QByteArrayView(Kennzeichen, 8) || l.Zahl<quint32>() != KopfindexVersion)
        return false;
    const quint32 zahl = l.Zahl<quint32>();
    const quint64 pruefsumme = l.Zahl<quint64>();
    if (!l.ok || XXH3_64bits(l.p, size_t(l.ende - l.p)) != pruefsumme || zahl > quint64(l.ende - l.p) / KleinsterSatz)
        return false;
    saetze.reserve(zahl);
    for (quint32 i = 0; i < zahl; ++i) {
        const char* anfang = l.p;
        const QByteArrayView rest = l.Bytes(l.Zahl<quint32>());
        Leser satz{rest.data(), rest.data() + rest.size()};
        const QByteArrayView name = satz.Bytes(satz.Zahl<quint16>());
        if (!l.ok || !satz.ok) {
            saetze.clear();
            return false;
        }
        saetze.emplace_back(Sicht(name), QByteArrayView(anfang, l.p - anfang));
    }
    if (l.p != l.ende)
        saetze.clear();
    return l.p == l.ende;
}

// The records of the folder's index; none from an index that cannot be used. The file is read
// into memory, not mapped: a mapped file that someone else cuts short kills the reader.
GeladenerIndex IndexLaden(int ordnerFd)
{
    GeladenerIndex index;
    const int f = openat(ordnerFd, KopfindexName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (f < 0)
        return index;
    struct stat st;
    if (fstat(f, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < Kopflaenge || st.st_size >= (qint64(1) << 31)) {
        close(f);
        return index;
    }
    auto daten = std::make_shared<QByteArray>(qsizetype(st.st_size), Qt::Uninitialized);
    daten->resize(AnfangLesen(f, daten->data(), daten->size()));
    close(f);
    if (!IndexZerlegen(*daten, index.saetze))
        return {};
    index.daten = std::move(daten);
    index.gueltig = true;
    return index;
}

}  // namespace

std::optional<size_t> KopfindexSatzzahl(QByteArrayView daten)
{
    std::vector<std::pair<std::string_view, QByteArrayView>> saetze;
    if (!IndexZerlegen(daten, saetze))
        return std::nullopt;
    return saetze.size();
}

namespace {

// For every file the index record of its name (empty when there is none). The index holds its
// records in the order of the list, so they are met one after the other; only where files were
// added or removed is the name looked up.
std::vector<QByteArrayView> SaetzeZuordnen(const std::vector<Listeneintrag>& mails, const GeladenerIndex& index)
{
    std::vector<QByteArrayView> saetze(mails.size());
    if (index.saetze.empty())
        return saetze;
    std::unordered_map<std::string_view, size_t> nachName;
    size_t j = 0;
    for (size_t k = 0; k < mails.size(); ++k) {
        const std::string_view name = Sicht(mails[k].roh);
        if (j < index.saetze.size() && index.saetze[j].first == name) {
            saetze[k] = index.saetze[j++].second;
            continue;
        }
        if (nachName.empty()) {
            nachName.reserve(index.saetze.size());
            for (size_t i = 0; i < index.saetze.size(); ++i)
                nachName.emplace(index.saetze[i].first, i);
        }
        const auto treffer = nachName.find(name);
        if (treffer == nachName.end())
            continue;
        saetze[k] = index.saetze[treffer->second].second;
        j = treffer->second + 1;
    }
    return saetze;
}

enum class Zustand : char { Gelistet, Leer, Fehlt };

qint64 JetztNs()
{
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// One file of the list: its line from its index record when its identity is unchanged,
// otherwise from its head. `ruhigBis`: a file changed after this is not put into the index.
Zustand DateiLesen(int ordnerFd, Listeneintrag& m, QByteArrayView satz, bool alleDateien, qint64 ruhigBis,
                   QByteArray& puffer, Satzspeicher& saetze)
{
    if (m.name.isEmpty())
        m.name = QString::fromLatin1(m.roh);
    struct stat st;
    // A file the index does not know is measured once it is open (see below).
    if (alleDateien || !satz.isEmpty()) {
        const bool bekannt = fstatat(ordnerFd, m.roh.constData(), &st, 0) == 0;
        if (!bekannt && errno == ENOENT)
            return Zustand::Fehlt;
        if (bekannt && S_ISREG(st.st_mode) && st.st_size == 0)
            return Zustand::Leer;
        if (alleDateien) {
            m.zeile = DateinameAnzeige(m.name);
            return Zustand::Gelistet;
        }
        Satzteile t;
        if (bekannt && SatzLesen(satz, t) && t.kennung == Kennung::Von(st)) {
            m.satz = satz;
            m.zeile = QString::fromUtf8(t.zeile);
            m.ausIndex = m.speichern = true;
            return Zustand::Gelistet;
        }
    }
    const int f = openat(ordnerFd, m.roh.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (f < 0 && errno == ENOENT)
        return Zustand::Fehlt;
    // Listed as an ordinary file, but something else by now (a FIFO, a socket, a device): it is
    // not read and not listed.
    if (f >= 0 && fstat(f, &st) == 0 && !S_ISREG(st.st_mode)) {
        close(f);
        return Zustand::Fehlt;
    }
    // The first 8 KB first: most heads end in them, and the rest of the bytes is then not needed.
    qsizetype gelesen = f < 0 ? 0 : AnfangLesen(f, puffer.data(), ErsterTeil);
    Kopfwerte werte;
    bool genug = gelesen < ErsterTeil || KopfwerteAusAnfang(QByteArrayView(puffer.constData(), gelesen), werte);
    if (!genug)
        gelesen += AnfangLesen(f, puffer.data() + gelesen, puffer.size() - gelesen);
    // a file that cannot be opened is measured by its name (an empty one goes all the same)
    const bool gemessen = f >= 0 ? fstat(f, &st) == 0 : fstatat(ordnerFd, m.roh.constData(), &st, 0) == 0;
    if (f >= 0)
        close(f);
    if (gelesen == 0 && gemessen && S_ISREG(st.st_mode) && st.st_size == 0)
        return Zustand::Leer;
    if (gelesen == 0 || !gemessen) {
        // A file that cannot be read is listed with its date alone.
        m.lesbar = false;
        m.zeile = ListenzeileBilden(m.name, Kopfwerte());
        return Zustand::Gelistet;
    }
    if (!genug || gelesen < ErsterTeil)
        werte = KopfwerteLesen(QByteArrayView(puffer.constData(), gelesen));
    m.zeile = ListenzeileBilden(m.name, werte);
    const Kennung kennung = Kennung::Von(st);
    m.satz = saetze.Ablegen(m.roh, kennung, werte, m.zeile);
    m.neu = true;
    m.speichern = kennung.geaendert < ruhigBis && kennung.umbenannt < ruhigBis;
    return Zustand::Gelistet;
}

// Runs `arbeit(k, puffer, saetze)` for every k below n on every core, handing out blocks of
// files; each core has a buffer and a store of records of its own. The records' blocks go to
// `bloecke`.
void AufAllenKernen(size_t n, const std::function<void(size_t, QByteArray&, Satzspeicher&)>& arbeit,
                    std::vector<QByteArray>& bloecke)
{
    std::atomic<size_t> naechster{0};
    const unsigned kerne = n > Block ? std::max(1u, std::thread::hardware_concurrency()) : 1;
    std::vector<Satzspeicher> speicher(kerne);
    auto arbeiten = [&](Satzspeicher& saetze) {
        QByteArray puffer(KopfLeseGrenze, Qt::Uninitialized);
        for (size_t a; (a = naechster.fetch_add(Block)) < n;)
            for (size_t k = a; k < std::min(n, a + Block); ++k)
                arbeit(k, puffer, saetze);
    };
    std::vector<std::thread> helfer;
    for (unsigned i = 1; i < kerne; ++i)
        helfer.emplace_back(arbeiten, std::ref(speicher[i]));
    arbeiten(speicher[0]);
    for (std::thread& t : helfer)
        t.join();
    for (Satzspeicher& s : speicher)
        for (QByteArray& b : s.bloecke)
            bloecke.push_back(std::move(b));
}

// Whether the read-ahead reads every file offered to it before the list takes over (tests).
std::atomic<bool> ganzVorlesen{false};

// Reads the heads of the files listed so far on another core while the folder is still being
// listed and sorted, which is work for one core only; used when there is no index to take the
// heads from. What it has read is taken over into the sorted list (Uebernehmen).
struct Vorleser {
    struct Stapel {
        QByteArray namen;             // the names, each ended by a NUL
        std::vector<quint32> anfang;  // where each begins
        std::vector<quint32> nummer;  // the place of each in the folder's own order
    };
    struct Ergebnis {
        quint32 nummer = 0;  // the place of the file in the folder's own order
        Zustand zustand = Zustand::Fehlt;
        Listeneintrag eintrag;
    };
    enum Entscheidung { Offen, Lesen, Nicht };

    std::atomic<int> entscheidung{Offen};  // Lesen: there is no index, the names are wanted
    size_t angeboten = 0;                  // the files offered so far (on the listing thread)
    std::mutex sperre;
    std::condition_variable signal;
    std::deque<Stapel> warten;
    bool beschaeftigt = false;  // a batch is being read
    std::atomic<bool> aufhoeren{false};
    // Filled on the reading thread; read once it has ended.
    std::vector<Ergebnis> ergebnisse;
    Satzspeicher saetze;

    // On the listing thread: the files listed since the last offer, once they are wanted.
    void Anbieten(const Verzeichnis& v)
    {
        if (entscheidung.load(std::memory_order_acquire) != Lesen || angeboten == v.liste.size())
            return;
        // The list may be sorted already (Aufhoeren), so each name carries its own place.
        Stapel s;
        for (; angeboten < v.liste.size(); ++angeboten) {
            const Dateiname& dn = v.liste[angeboten];
            s.nummer.push_back(dn.nummer);
            s.anfang.push_back(quint32(s.namen.size()));
            s.namen.append(v.namen.constData() + dn.anfang, qsizetype(dn.laenge) + 1);
        }
        const std::lock_guard<std::mutex> halten(sperre);
        warten.push_back(std::move(s));
        signal.notify_all();
    }

    // On the reading thread, once the index is loaded; without a usable one it reads until
    // Aufhoeren.
    void Arbeiten(int ordnerFd, bool indexGueltig)
    {
        {
            const std::lock_guard<std::mutex> halten(sperre);
            entscheidung.store(indexGueltig ? Nicht : Lesen, std::memory_order_release);
            signal.notify_all();
        }
        if (indexGueltig)
            return;
        const qint64 ruhigBis = JetztNs() - KopfindexUnruheNs;
        QByteArray puffer(KopfLeseGrenze, Qt::Uninitialized);
        for (;;) {
            Stapel s;
            {
                std::unique_lock<std::mutex> halten(sperre);
                beschaeftigt = false;
                signal.notify_all();
                signal.wait(halten, [this] { return aufhoeren.load() || !warten.empty(); });
                if (aufhoeren.load())
                    return;
                s = std::move(warten.front());
                warten.pop_front();
                beschaeftigt = true;
            }
            for (size_t i = 0; i < s.anfang.size() && !aufhoeren.load(std::memory_order_relaxed); ++i) {
                Ergebnis e;
                e.nummer = s.nummer[i];
                const char* name = s.namen.constData() + s.anfang[i];
                e.eintrag.roh = QByteArrayView(name, qsizetype(std::strlen(name)));
                e.zustand = DateiLesen(ordnerFd, e.eintrag, {}, false, ruhigBis, puffer, saetze);
                ergebnisse.push_back(std::move(e));
            }
        }
    }

    // On the listing thread, when the folder `v` is listed and sorted: the reading stops after its
    // current file (with ganzVorlesen, once it has read every file of the folder).
    void Aufhoeren(const Verzeichnis& v)
    {
        std::unique_lock<std::mutex> halten(sperre);
        if (ganzVorlesen.load()) {
            signal.wait(halten, [this] { return entscheidung.load() != Offen; });
            halten.unlock();
            Anbieten(v);
            halten.lock();
            signal.wait(halten, [this] { return warten.empty() && !beschaeftigt; });
        }
        aufhoeren.store(true);
        signal.notify_all();
    }

    // Once the reading thread has ended: puts what it read into the places of the sorted list
    // (`v` sorted as `mails`) and marks them in `gelesen`. Names that are not plain ASCII are
    // sorted by their text, not in `v`: what was read for them is dropped and read again.
    void Uebernehmen(const Verzeichnis& v, Ordnerinhalt& inhalt, std::vector<Zustand>& zustand, std::vector<char>& gelesen)
    {
        if (ergebnisse.empty() || !v.ascii)
            return;
        std::vector<quint32> platz(v.liste.size());
        for (size_t k = 0; k < v.liste.size(); ++k)
            platz[v.liste[k].nummer] = quint32(k);
        for (Ergebnis& e : ergebnisse) {
            Listeneintrag& m = inhalt.mails[platz[e.nummer]];
            const QByteArrayView roh = m.roh;
            m = std::move(e.eintrag);
            m.roh = roh;
            zustand[platz[e.nummer]] = e.zustand;
            gelesen[platz[e.nummer]] = 1;
        }
        inhalt.vorgelesen = qsizetype(ergebnisse.size());
        for (QByteArray& b : saetze.bloecke)
            inhalt.satzbloecke.push_back(std::move(b));
    }
};

// Removes the empty files from the folder and the list, and passes over those that have gone.
void Aufraeumen(int ordnerFd, Ordnerinhalt& inhalt, const std::vector<Zustand>& zustand)
{
    std::vector<Listeneintrag>& mails = inhalt.mails;
    size_t behalten = 0;
    for (size_t k = 0; k < mails.size(); ++k) {
        if (zustand[k] == Zustand::Leer)
            unlinkat(ordnerFd, mails[k].roh.constData(), 0);
        if (zustand[k] != Zustand::Gelistet)
            continue;
        if (mails[k].ausIndex)
            ++inhalt.ausIndex;
        else if (mails[k].neu)
            ++inhalt.gelesen;
        if (behalten != k)
            mails[behalten] = std::move(mails[k]);
        ++behalten;
    }
    mails.resize(behalten);
    inhalt.gefunden = behalten > 0;
}

// ---- writing ----

// An index to write: its records in the order of the list, and what holds their bytes.
struct Schreibauftrag {
    QByteArray pfad;
    std::vector<QByteArrayView> saetze;
    std::shared_ptr<const QByteArray> index;  // the loaded index, for the records taken from it
    std::vector<QByteArray> bloecke;          // the blocks of the records made now
};

// Writes the index to a temporary name and renames it over the old one, but does not sync it to
// the disk: it is a cache, and whatever a crash leaves of it fails its checks and is written anew.
void IndexDateiSchreiben(const Schreibauftrag& auftrag)
{
    XXH3_state_t* zustand = XXH3_createState();
    if (!zustand)
        return;
    XXH3_64bits_reset(zustand);
    for (QByteArrayView satz : auftrag.saetze)
        XXH3_64bits_update(zustand, satz.data(), size_t(satz.size()));
    const quint64 pruefsumme = XXH3_64bits_digest(zustand);
    XXH3_freeState(zustand);
    QByteArray kopf(Kennzeichen, 8);
    Anhaengen(kopf, KopfindexVersion);
    Anhaengen(kopf, quint32(auftrag.saetze.size()));
    Anhaengen(kopf, pruefsumme);

    // The records are written from where they lie; a failed write is ignored (the old index
    // stays, and is rebuilt when it no longer fits).
    std::vector<QByteArrayView> teile;
    teile.reserve(auftrag.saetze.size() + 1);
    teile.push_back(kopf);
    teile.insert(teile.end(), auftrag.saetze.begin(), auftrag.saetze.end());
    DateiSchreiben(DateinameAusBytes(auftrag.pfad), teile, Dateiart::Hilfsdatei);
}

// The one write of an index that may be running; it ends before the program does.
Hintergrundarbeit& IndexSchreiber()
{
    static Hintergrundarbeit schreiber;
    return schreiber;
}

}  // namespace

Kopfwerte Listeneintrag::Werte() const
{
    Kopfwerte w;
    Satzteile t;
    if (satz.isEmpty() || !SatzLesen(satz, t))
        return w;
    w.HatAnlagen = t.marken & 1;
    w.OhneKopf = t.marken & 2;
    w.Absender = QString::fromUtf8(t.absender);
    w.Empfaenger = QString::fromUtf8(t.empfaenger);
    w.Betreff = QString::fromUtf8(t.betreff);
    return w;
}

Ordnerinhalt OrdnerLesen(const QString& ordnerPfad, bool alleDateien, const std::function<void(size_t)>& vorDenKoepfen)
{
    KopfindexAbwarten();
    Ordnerinhalt inhalt;
    DIR* d = opendir(PfadBytes(ordnerPfad).constData());
    if (!d)
        return inhalt;
    const int fd = dirfd(d);
    // The index is loaded on another core while the folder is listed and sorted; without one,
    // that core goes on to read the heads of the files listed so far.
    GeladenerIndex index;
    Vorleser vorleser;
    std::thread indexLader;
    if (!alleDateien)
        indexLader = std::thread([&] {
            index = IndexLaden(fd);
            vorleser.Arbeiten(fd, index.gueltig);
        });
    std::function<void(const Verzeichnis&)> gelistet;
    if (!alleDateien)
        gelistet = [&vorleser](const Verzeichnis& v) { vorleser.Anbieten(v); };
    Verzeichnis verzeichnis = DateienLesen(d, alleDateien, gelistet);
    inhalt.mails = DateienOrdnen(verzeichnis);
    if (indexLader.joinable()) {
        vorleser.Aufhoeren(verzeichnis);
        indexLader.join();
    }
    std::vector<Zustand> zustand(inhalt.mails.size());
    std::vector<char> gelesen(inhalt.mails.size(), 0);
    vorleser.Uebernehmen(verzeichnis, inhalt, zustand, gelesen);
    inhalt.namen = std::move(verzeichnis.namen);
    if (vorDenKoepfen)
        vorDenKoepfen(inhalt.mails.size());
    if (index.gueltig) {
        inhalt.index = index.daten;
        inhalt.indexEintraege = qsizetype(index.saetze.size());
    }

    const std::vector<QByteArrayView> saetze = SaetzeZuordnen(inhalt.mails, index);
    const qint64 ruhigBis = JetztNs() - KopfindexUnruheNs;
    AufAllenKernen(
        inhalt.mails.size(),
        [&](size_t k, QByteArray& puffer, Satzspeicher& neueSaetze) {
            if (!gelesen[k])
                zustand[k] = DateiLesen(fd, inhalt.mails[k], saetze[k], alleDateien, ruhigBis, puffer, neueSaetze);
        },
        inhalt.satzbloecke);
    Aufraeumen(fd, inhalt, zustand);
    closedir(d);
    return inhalt;
}

void KopfindexSchreiben(const QString& ordnerPfad, const Ordnerinhalt& inhalt, const std::vector<bool>& behalten)
{
    KopfindexAbwarten();
    Schreibauftrag auftrag;
    qsizetype unveraendert = 0;
    for (size_t k = 0; k < inhalt.mails.size(); ++k) {
        const Listeneintrag& m = inhalt.mails[k];
        if (!behalten[k] || !m.speichern)
            continue;
        auftrag.saetze.push_back(m.satz);
        if (m.ausIndex)
            ++unveraendert;
    }
    const qsizetype zahl = qsizetype(auftrag.saetze.size());
    // Unchanged: the index holds exactly the records to keep.
    if (zahl == inhalt.indexEintraege && unveraendert == zahl)
        return;
    const QString pfad = ordnerPfad + QLatin1String(KopfindexName);
    if (zahl == 0) {
        QFile::remove(pfad);
        return;
    }
    auftrag.pfad = PfadBytes(pfad);
    if (unveraendert > 0)
        auftrag.index = inhalt.index;
    if (unveraendert < zahl)
        auftrag.bloecke = inhalt.satzbloecke;
    IndexSchreiber().Starten([a = std::move(auftrag)] { IndexDateiSchreiben(a); });
}

void KopfindexAbwarten() { IndexSchreiber().Abwarten(); }

void KopfindexGanzVorlesen(bool ganz) { ganzVorlesen.store(ganz); }

void KopfindexEntfernen(const QString& ordnerPfad)
{
    KopfindexAbwarten();
    QDir ordner(ordnerPfad);
    const QString name = QLatin1String(KopfindexName);
    for (const QString& datei : ordner.entryList({name, name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        ordner.remove(datei);
}
