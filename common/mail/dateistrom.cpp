#include "dateistrom.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One pread serves 64 of GMime's 4 KB reads; small enough that the copy out of it still finds
// the bytes in the processor's cache.
constexpr gint64 PufferGroesse = 256 * 1024;

// The open file, shared by a stream and its substreams; closed with the last of them.
struct Datei {
    explicit Datei(int fd) : fd(fd) {}
    Datei(const Datei&) = delete;
    Datei& operator=(const Datei&) = delete;
    ~Datei() { ::close(fd); }
    const int fd;
};

struct Zustand {
    std::shared_ptr<const Datei> datei;  // null once the stream is closed
    std::unique_ptr<char[]> puffer;      // taken at the first read, given back at the end
    gint64 pufferAnfang = 0;             // the file position of puffer[0]
    gint64 pufferLaenge = 0;             // bytes of the file in puffer
    bool dateiEnde = false;              // a read found the end of the file here
};

}  // namespace

// The GObject type: a GMimeStream with a pointer to its C++ state.
struct BrivoltaDateiStrom {
    GMimeStream strom;
    Zustand* z;
};
struct BrivoltaDateiStromClass {
    GMimeStreamClass basis;
};
G_DEFINE_TYPE(BrivoltaDateiStrom, brivolta_datei_strom, GMIME_TYPE_STREAM)

namespace {

Zustand& Z(GMimeStream* s) { return *reinterpret_cast<BrivoltaDateiStrom*>(s)->z; }

void PufferFreigeben(Zustand& z)
{
    z.puffer.reset();
    z.pufferLaenge = 0;
}

// The file's size, or -1.
gint64 DateiGroesse(const Zustand& z)
{
    struct stat st;
    if (!z.datei || ::fstat(z.datei->fd, &st) != 0)
        return -1;
    return gint64(st.st_size);
}

// Fills the buffer from `pos`: the bytes read, 0 at the end of the file, -1 on an error.
ssize_t Fuellen(GMimeStream* s, Zustand& z, gint64 pos)
{
    // A part smaller than the buffer gets one of its own size.
    const gint64 platz =
        s->bound_end == -1 ? PufferGroesse : std::clamp<gint64>(s->bound_end - s->bound_start, 1, PufferGroesse);
    if (!z.puffer)
        z.puffer = std::make_unique_for_overwrite<char[]>(size_t(platz));
    const gint64 wieviel = s->bound_end == -1 ? platz : std::min(platz, s->bound_end - pos);
    ssize_t n;
    do
        n = ::pread(z.datei->fd, z.puffer.get(), size_t(wieviel), off_t(pos));
    while (n < 0 && errno == EINTR);
    z.pufferAnfang = pos;
    z.pufferLaenge = std::max<ssize_t>(n, 0);
    return n;
}

ssize_t Lesen(GMimeStream* s, char* ziel, size_t laenge)
{
    Zustand& z = Z(s);
    if (!z.datei) {
        errno = EBADF;
        return -1;
    }
    const gint64 pos = s->position;
    if (s->bound_end != -1) {
        if (pos >= s->bound_end)
            return 0;
        laenge = size_t(std::min<gint64>(gint64(laenge), s->bound_end - pos));
    }
    if (!z.puffer || pos < z.pufferAnfang || pos >= z.pufferAnfang + z.pufferLaenge) {
        const ssize_t n = Fuellen(s, z, pos);
        if (n <= 0) {
            // The end of the file (also where another program cut it short) or an error.
            z.dateiEnde = n == 0;
            PufferFreigeben(z);
            return n;
        }
    }
    const gint64 n = std::min<gint64>(gint64(laenge), z.pufferAnfang + z.pufferLaenge - pos);
    std::copy_n(z.puffer.get() + (pos - z.pufferAnfang), n, ziel);
    s->position = pos + n;
    // A stream is mostly read once to its end; its buffer is not kept for a second time.
    if (s->bound_end != -1 && s->position >= s->bound_end)
        PufferFreigeben(z);
    return ssize_t(n);
}

ssize_t Schreiben(GMimeStream*, const char*, size_t)
{
    errno = EBADF;
    return -1;
}

int Leeren(GMimeStream*) { return 0; }

int Schliessen(GMimeStream* s)
{
    Zustand& z = Z(s);
    PufferFreigeben(z);
    z.datei.reset();
    return 0;
}

gboolean AmEnde(GMimeStream* s)
{
    const Zustand& z = Z(s);
    return !z.datei || z.dateiEnde;
}

int Zuruecksetzen(GMimeStream* s)
{
    Zustand& z = Z(s);
    if (!z.datei) {
        errno = EBADF;
        return -1;
    }
    s->position = s->bound_start;
    z.dateiEnde = false;
    return 0;
}

gint64 Suchen(GMimeStream* s, gint64 versatz, GMimeSeekWhence woher)
{
    Zustand& z = Z(s);
    if (!z.datei) {
        errno = EBADF;
        return -1;
    }
    gint64 ziel;
    switch (woher) {
    case GMIME_STREAM_SEEK_SET:
        ziel = versatz;
        break;
    case GMIME_STREAM_SEEK_CUR:
        ziel = s->position + versatz;
        break;
    case GMIME_STREAM_SEEK_END: {
        const gint64 ende = s->bound_end != -1 ? s->bound_end : DateiGroesse(z);
        if (ende < 0)
            return -1;
        ziel = ende + versatz;
        break;
    }
    default:
        errno = EINVAL;
        return -1;
    }
    if (ziel < s->bound_start || (s->bound_end != -1 && ziel > s->bound_end)) {
        errno = EINVAL;
        return -1;
    }
    if (ziel != s->position) {
        s->position = ziel;
        z.dateiEnde = false;
    }
    return ziel;
}

gint64 Position(GMimeStream* s) { return s->position; }

gint64 Laenge(GMimeStream* s)
{
    if (s->bound_end != -1)
        return s->bound_end - s->bound_start;
    const gint64 groesse = DateiGroesse(Z(s));
    if (groesse < s->bound_start) {
        errno = EINVAL;
        return -1;
    }
    return groesse - s->bound_start;
}

BrivoltaDateiStrom* Neu(std::shared_ptr<const Datei> datei, gint64 anfang, gint64 ende)
{
    auto* s = static_cast<BrivoltaDateiStrom*>(g_object_new(brivolta_datei_strom_get_type(), nullptr));
    s->z->datei = std::move(datei);
    g_mime_stream_construct(GMIME_STREAM(s), anfang, ende);
    return s;
}

GMimeStream* Teilstrom(GMimeStream* s, gint64 anfang, gint64 ende)
{
    return GMIME_STREAM(Neu(Z(s).datei, anfang, ende));
}

void Freigeben(GObject* o)
{
    delete reinterpret_cast<BrivoltaDateiStrom*>(o)->z;
    G_OBJECT_CLASS(brivolta_datei_strom_parent_class)->finalize(o);
}

}  // namespace

static void brivolta_datei_strom_class_init(BrivoltaDateiStromClass* klasse)
{
    G_OBJECT_CLASS(klasse)->finalize = Freigeben;
    GMimeStreamClass* strom = GMIME_STREAM_CLASS(klasse);
    strom->read = Lesen;
    strom->write = Schreiben;
    strom->flush = Leeren;
    strom->close = Schliessen;
    strom->eos = AmEnde;
    strom->reset = Zuruecksetzen;
    strom->seek = Suchen;
    strom->tell = Position;
    strom->length = Laenge;
    strom->substream = Teilstrom;
}

static void brivolta_datei_strom_init(BrivoltaDateiStrom* s) { s->z = new Zustand; }

namespace gmimehilfe {

Ref<GMimeStream> DateiStrom(int fd, qint64 anfang)
{
    Start();
    return Ref<GMimeStream>(GMIME_STREAM(Neu(std::make_shared<const Datei>(fd), anfang, -1)));
}

}  // namespace gmimehilfe
