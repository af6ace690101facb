// Folder index: the message list of a folder.
//
// Every build scans the folder and takes the line of every mail file from its head, read on every
// core, or from the folder's head index when the file has not changed (kopfindex.h).
#include "form1.h"

#include "kopf.h"
#include "kopfindex.h"

#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <vector>

namespace {

// From this many files on (a build of a good part of a second) the busy notice is drawn at once,
// before the files are read.
constexpr size_t SichtbarerHinweisAb = 20000;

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
    Ordnerinhalt inhalt = OrdnerLesen(AktOrdnerPfad, anlagenOrdner, [this, StillerAufbau](size_t dateien) {
        if (dateien == 0 || StillerAufbau)
            return;
        CmdMoment->setText(QStringLiteral("Moment bitte..."));
        CmdMoment->show();
        if (dateien >= SichtbarerHinweisAb && isVisible()) {
            layout()->activate();
            CmdMoment->repaint();
        }
    });

    QStringList zeilen;
    zeilen.reserve(qsizetype(inhalt.mails.size()));
    Dateinamen.reserve(qsizetype(inhalt.mails.size()));
    std::vector<bool> behalten(inhalt.mails.size(), true);
    if (RegelnAnwenden && !anlagenOrdner && !inhalt.mails.empty()) {
        // The filter rules: every mail is tested on its sender, recipient and subject, in the
        // order of the list; a mail that a rule moves or deletes gets no line, so that line k of
        // the list and Dateinamen(k) always name the same file.
        RegelnLaden();
        for (size_t k = 0; k < inhalt.mails.size(); ++k) {
            const Listeneintrag& m = inhalt.mails[k];
            const Kopfwerte werte = m.Werte();
            if (RegelnPruefen(AktOrdnerPfad + m.name, werte.Absender, werte.Empfaenger, werte.Betreff, m.name) != Regelfolge::Bleibt) {
                behalten[k] = false;
                continue;
            }
            Dateinamen.append(m.name);
            zeilen.append(m.zeile);
        }
    } else {
        for (const Listeneintrag& m : inhalt.mails) {
            Dateinamen.append(m.name);
            zeilen.append(m.zeile);
        }
    }
    if (!anlagenOrdner)
        KopfindexSchreiben(AktOrdnerPfad, inhalt, behalten);
    if (inhalt.gefunden)
        w.Startlauf = 0;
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
