// Folder index: the message list of a folder.
//
// Every build scans the folder and takes the line of every mail file from its head, read on every
// core, or from the folder's head index when the file has not changed (kopfindex.h).
#include "form1.h"

#include "hintergrund.h"
#include "kopf.h"
#include "kopfindex.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

namespace {

// From this many files on (a build of a good part of a second) the busy notice is drawn at once,
// before the files are read.
constexpr size_t SichtbarerHinweisAb = 20000;

// The busy notice while the heads of `dateien` files are read.
void HinweisZeigen(QWidget* fenster, QPushButton* CmdMoment, size_t dateien)
{
    CmdMoment->setText(QStringLiteral("Moment bitte..."));
    CmdMoment->show();
    if (dateien >= SichtbarerHinweisAb && fenster->isVisible()) {
        fenster->layout()->activate();
        CmdMoment->repaint();
    }
}

// What the list shows: line k and Dateinamen(k) name the same file.
struct Liste {
    QStringList zeilen, namen;
    std::vector<bool> behalten;  // per mail of the folder: whether it stays listed
};

// The lines of the mails that stay, in the order of the folder. `bleibt`, when given, decides for
// each mail in that order (the filter rules). The names and lines are moved out of `inhalt`: a
// copy of each, and the release of the copies kept there, would touch 200,000 texts once more.
Liste ListeBilden(Ordnerinhalt& inhalt, const std::function<bool(const Listeneintrag&)>& bleibt)
{
    Liste l;
    l.zeilen.reserve(qsizetype(inhalt.mails.size()));
    l.namen.reserve(qsizetype(inhalt.mails.size()));
    l.behalten.assign(inhalt.mails.size(), true);
    for (size_t k = 0; k < inhalt.mails.size(); ++k) {
        Listeneintrag& m = inhalt.mails[k];
        if (bleibt && !bleibt(m)) {
            l.behalten[k] = false;
            continue;
        }
        l.namen.append(std::move(m.name));
        l.zeilen.append(std::move(m.zeile));
    }
    return l;
}

// Replaces the lines of the list at once, without running its click handling. Returns the lines
// replaced.
QStringList ZeilenSetzen(Nachrichtenliste* LstMails, const QStringList& zeilen)
{
    const QSignalBlocker still(LstMails);
    return LstMails->zeilenSetzen(zeilen);
}

// Frees the lines and names of the list a build replaced on a thread of its own, once the new
// list is in place: at 100,000 mails they are 200,000 texts, freed one by one. A short list is
// freed at once; the next build, and the end of the program, wait for a release still running.
Hintergrundarbeit& AlteListe()
{
    static Hintergrundarbeit entsorger;
    return entsorger;
}

void Freigeben(QStringList zeilen, QStringList namen)
{
    if (zeilen.size() + namen.size() < 2000)
        return;
    AlteListe().Starten([z = std::move(zeilen), n = std::move(namen)]() mutable {
        z = QStringList();
        n = QStringList();
    });
}

}  // namespace

void Form1::KopfLesen(const QString& AktMailPfad)
{
    const Kopf k = ::KopfLesen(AktMailPfad);
    ablage.Kopftext = k.Kopftext;
    ablage.HatAnlagen = k.HatAnlagen;
}

void Form1::OrdnerIndexAufbauen(bool StillerAufbau, bool RegelnAnwenden)
{
    // The open folder and its list belong to the reading side.
    QString& AktOrdnerPfad = ablage.AktOrdnerPfad;
    QString& AktOrdnerName = ablage.AktOrdnerName;
    int& AktMailIndex = ablage.AktMailIndex;
    QStringList& Dateinamen = ablage.Dateinamen;
    QString& StatusText = ablage.StatusText;
    setWindowTitle(QString());
    AlteListe().Abwarten();
    QStringList alteNamen = std::exchange(Dateinamen, QStringList());
    if (AktOrdnerPfad.isEmpty())
        AktOrdnerPfad = w.PosteingangPfad;
    if (!AktOrdnerPfad.endsWith(u'/'))
        AktOrdnerPfad += u'/';
    const QString ordnername = OrdnernameAusPfad(AktOrdnerPfad);
    if (!StillerAufbau)
        AktOrdnerName = ordnername;
    const bool anlagenOrdner = AktOrdnerPfad == w.AnlagenPfad;
    const bool ersterLauf = w.Startlauf == 1;

    // The files and their lines. A folder that cannot be read (it was removed meanwhile) is
    // listed as empty.
    Ordnerinhalt inhalt = OrdnerLesen(AktOrdnerPfad, anlagenOrdner, [this, StillerAufbau](size_t dateien) {
        if (dateien > 0 && !StillerAufbau)
            HinweisZeigen(this, CmdMoment, dateien);
    });

    // The filter rules: every mail is tested on its sender, recipient and subject, in the order
    // of the list; a mail that a rule moves or deletes gets no line.
    std::function<bool(const Listeneintrag&)> regeln;
    if (RegelnAnwenden && !anlagenOrdner && !inhalt.mails.empty()) {
        RegelnLaden();
        regeln = [this, &AktOrdnerPfad](const Listeneintrag& m) {
            const Kopfwerte werte = m.Werte();
            return RegelnPruefen(AktOrdnerPfad + m.name, werte.Absender, werte.Empfaenger, werte.Betreff, m.name) == Regelfolge::Bleibt;
        };
    }
    const Liste liste = ListeBilden(inhalt, regeln);
    Dateinamen = liste.namen;
    if (!anlagenOrdner)
        KopfindexSchreiben(AktOrdnerPfad, inhalt, liste.behalten);
    if (inhalt.gefunden)
        w.Startlauf = 0;
    CmdMoment->hide();

    if (liste.zeilen.isEmpty()) {
        // Nothing to list. A silent build (after fetching) changes nothing visible, except at the
        // first build after the start; yet it never leaves lines behind whose mails have gone.
        StatusText = ordnername;
        const QString leerzeile = QStringLiteral("Der Ordner ") + ordnername + QStringLiteral(" ist leer!");
        if (!StillerAufbau || ersterLauf) {
            ZeilenSetzen(LstMails, {leerzeile});
            LblStatus->setText(ordnername);
            LstMails->show();
            LstMails->setCurrentRow(0);
        } else if (LstMails->count() > 0) {
            ZeilenSetzen(LstMails, {leerzeile});
        }
    } else {
        Freigeben(ZeilenSetzen(LstMails, liste.zeilen), std::move(alteNamen));
        StatusText = StatusTextBilden(ordnername, liste.zeilen.size());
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
