// Folder index: the message list of a folder.
//
// There is no index file and no cache: every build scans the folder, reads the first bytes of
// every mail file and composes its line. The scan works on the directory and file descriptors
// directly, so that a folder of many thousand mails is listed about as fast as its files can be
// opened and read.
#include "form1.h"

#include "dateien.h"
#include "kopf.h"

#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// From this many files on (a build of a good part of a second) the busy notice is drawn at once,
// before the files are read.
constexpr qsizetype SichtbarerHinweisAb = 20000;

struct Datei {
    QString name;
    QByteArray roh;  // the name as the file system holds it
};

// An open folder: its stream of entries and its descriptor for opening the files in it.
class Ordner {
public:
    explicit Ordner(const QString& pfad) : d(opendir(PfadBytes(pfad).constData())) {}
    ~Ordner()
    {
        if (d)
            closedir(d);
    }
    Ordner(const Ordner&) = delete;
    Ordner& operator=(const Ordner&) = delete;

    bool offen() const { return d != nullptr; }
    int fd() const { return dirfd(d); }

    // The ordinary files (no folders, no hidden files) that match the pattern: every file for
    // `alle`, otherwise those ending in ".eml" (in any letter case).
    std::vector<Datei> Dateien(bool alle) const
    {
        std::vector<Datei> dateien;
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
                datei = fstatat(fd(), name, &st, 0) == 0 && S_ISREG(st.st_mode);
            }
            if (datei) {
                const QByteArray roh(name, qsizetype(n));
                dateien.push_back({DateinameAusBytes(roh), roh});
            }
        }
        return dateien;
    }

private:
    DIR* d;
};

enum class Lesen { Gelesen, Leer, Fehlt, Fehler };

// Reads the first bytes of the file `name` in the folder into `puffer` (at most its size).
// A file of length 0 answers Leer, a file that has gone meanwhile Fehlt.
Lesen AnfangLesen(int ordnerFd, const QByteArray& name, QByteArray& puffer, qsizetype& gelesen)
{
    gelesen = 0;
    const int f = openat(ordnerFd, name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (f < 0)
        return errno == ENOENT ? Lesen::Fehlt : Lesen::Fehler;
    while (gelesen < puffer.size()) {
        const ssize_t n = read(f, puffer.data() + gelesen, size_t(puffer.size() - gelesen));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        gelesen += n;
    }
    Lesen ergebnis = Lesen::Gelesen;
    if (gelesen == 0) {
        struct stat st;
        ergebnis = (fstat(f, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) ? Lesen::Leer : Lesen::Fehler;
    }
    close(f);
    return ergebnis;
}

bool IstLeereDatei(int ordnerFd, const QByteArray& name)
{
    struct stat st;
    return fstatat(ordnerFd, name.constData(), &st, 0) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

}  // namespace

void Form1::KopfLesen()
{
    const Kopf k = ::KopfLesen(AktMailPfad);
    Kopftext = k.Kopftext;
    HatAnlagen = k.HatAnlagen;
}

void Form1::OrdnerIndexAufbauen()
{
    setWindowTitle(QString());
    Dateinamen.clear();
    if (AktOrdnerPfad.isEmpty())
        AktOrdnerPfad = w.PosteingangPfad;
    if (!AktOrdnerPfad.endsWith(u'/'))
        AktOrdnerPfad += u'/';
    const QString ordnername = OrdnernameAusPfad(AktOrdnerPfad);
    if (!StillerAufbau)
        AktOrdnerName = ordnername;
    const bool anlagenOrdner = AktOrdnerPfad == w.AnlagenPfad;
    const bool ersterLauf = w.Startlauf == 1;
    // Every line of the list is one line of text: the list need not measure each of them.
    LstMails->setUniformItemSizes(true);

    // A folder that cannot be read (it was removed meanwhile) is listed as empty.
    Ordner ordner(AktOrdnerPfad);
    std::vector<Datei> dateien = ordner.offen() ? ordner.Dateien(anlagenOrdner) : std::vector<Datei>();

    if (!dateien.empty() && !StillerAufbau) {
        CmdMoment->setText(QStringLiteral("Moment bitte..."));
        CmdMoment->show();
        if (qsizetype(dateien.size()) >= SichtbarerHinweisAb && isVisible()) {
            layout()->activate();
            CmdMoment->repaint();
        }
    }

    std::sort(dateien.begin(), dateien.end(),
              [](const Datei& a, const Datei& b) { return DateinameVor(a.name, b.name); });
    bool mailGefunden = false;  // a file that is not empty
    bool regelnGeladen = false;
    QStringList zeilen;
    zeilen.reserve(qsizetype(dateien.size()));
    Dateinamen.reserve(qsizetype(dateien.size()));
    QByteArray puffer(KopfLeseGrenze, Qt::Uninitialized);

    for (const Datei& datei : dateien) {
        const QString& name = datei.name;
        const QByteArray& roherName = datei.roh;
        if (anlagenOrdner) {
            // The attachments folder lists its files by their plain names.
            if (IstLeereDatei(ordner.fd(), roherName)) {
                unlinkat(ordner.fd(), roherName.constData(), 0);
                continue;
            }
            mailGefunden = true;
            Dateinamen.append(name);
            zeilen.append(DateinameAnzeige(name));
            continue;
        }

        qsizetype gelesen = 0;
        const Lesen ergebnis = AnfangLesen(ordner.fd(), roherName, puffer, gelesen);
        if (ergebnis == Lesen::Fehlt)
            continue;
        if (ergebnis == Lesen::Leer) {
            unlinkat(ordner.fd(), roherName.constData(), 0);  // empty mail files are removed
            continue;
        }
        mailGefunden = true;
        // A file that cannot be read is listed with its date alone.
        const Kopfwerte werte = ergebnis == Lesen::Gelesen
                                    ? KopfwerteLesen(QByteArrayView(puffer.constData(), gelesen), RegelnAnwenden)
                                    : Kopfwerte();

        if (RegelnAnwenden) {
            // The filter rules: every mail is tested on its sender, recipient and subject; a mail
            // that a rule moves or deletes gets no line, so that line k of the list and
            // Dateinamen(k) always name the same file.
            if (!regelnGeladen) {
                RegelnLaden();
                regelnGeladen = true;
            }
            AktMailIndex = int(Dateinamen.size());
            AktMailPfad = AktOrdnerPfad + name;
            HatAnlagen = werte.HatAnlagen;
            if (RegelnPruefen(werte.Absender, werte.Empfaenger, werte.Betreff, name) != Regelfolge::Bleibt)
                continue;
        }
        Dateinamen.append(name);
        zeilen.append(ListenzeileBilden(name, werte));
    }
    if (mailGefunden)
        w.Startlauf = 0;
    RegelnAnwenden = false;
    CmdMoment->hide();

    // The lines are replaced without running the list's click handling; only selecting line 0
    // afterwards runs it.
    auto zeilenSetzen = [this](const QStringList& neu) {
        LstMails->blockSignals(true);
        LstMails->clear();
        LstMails->addItems(neu);
        LstMails->blockSignals(false);
    };

    if (zeilen.isEmpty()) {
        // Nothing to list. A silent build (after fetching) changes nothing visible, except at the
        // first build after the start; yet it never leaves lines behind whose mails have gone.
        StatusText = ordnername;
        const QString leerzeile = QStringLiteral("Der Ordner ") + ordnername + QStringLiteral(" ist leer!");
        if (!StillerAufbau || ersterLauf) {
            zeilenSetzen({leerzeile});
            LblStatus->setText(ordnername);
            LstMails->show();
            LstMails->setCurrentRow(0);
        } else if (LstMails->count() > 0) {
            zeilenSetzen({leerzeile});
        }
    } else {
        zeilenSetzen(zeilen);
        StatusText = StatusTextBilden(ordnername, zeilen.size());
        if (!StillerAufbau) {
            LblStatus->setText(StatusText);
            LstMails->show();
            LstMails->setCurrentRow(0);
        }
    }
    AktMailIndex = LstMails->currentRow();
    // Every build has emptied the title: it comes back 2000 ms later.
    Timer1Msg->start();
}
