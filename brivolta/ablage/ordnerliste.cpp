// Folder list commands: Dir1 shows the mail folders, the subfolders of the installation folder.
// Right arrow opens the selected folder, Delete removes an empty user folder, and the menu
// creates a new folder. The installation folder itself and its parents stand above the
// subfolders, but selecting one of them selects the first subfolder: the user cannot leave.
#include "form1.h"
#include "anlagen.h"
#include "kopfindex.h"

#include "plattform.h"
#include "tasten.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTimer>

#include <cerrno>
#include <sys/stat.h>

namespace {
constexpr int PfadRolle = Qt::UserRole;

// The system folders, in the form in which a folder name is compared with them.
const QStringList& Systemordner()
{
    static const QStringList namen = {QStringLiteral("\\anlagen"), QStringLiteral("\\entwürfe"),
                                      QStringLiteral("\\Gelöschte Mails"), QStringLiteral("\\posteingang"),
                                      QStringLiteral("\\Gesendete Mails")};
    return namen;
}

QString OhneSchraegstrich(QString pfad)
{
    while (pfad.size() > 1 && pfad.endsWith(QLatin1Char('/')))
        pfad.chop(1);
    return pfad;
}
}  // namespace

void Form1::OrdnerSetzen(const QString& pfad) { ablage.AktOrdnerPfad = pfad; }

void Form1::OrdnerOeffnen(const QString& pfad)
{
    OrdnerSetzen(pfad);
    OrdnerIndexAufbauen();
}

void Form1::AblageBeginnen()
{
    OrdnerSetzen(w.PosteingangPfad);
    ablage.AktOrdnerName = QStringLiteral("posteingang");
    ablage.AktMailIndex = -1;
    // Copies opened from the attachment list of an earlier run are no longer in use.
    QDir(AnlagenKopienOrdner(w.AppPfad)).removeRecursively();
}

void Form1::Dir1PfadSetzen(const QString& Pfad)
{
    ablage.Dir1Pfad = OhneSchraegstrich(QDir::cleanPath(Pfad));

    // The folder itself and its parents, from the root down.
    QStringList oben;
    for (QString p = ablage.Dir1Pfad;; p = QFileInfo(p).path()) {
        oben.prepend(p);
        if (QFileInfo(p).path() == p)
            break;
    }
    const QStringList unter =
        QDir(ablage.Dir1Pfad).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);

    Dir1->blockSignals(true);
    Dir1->clear();
    int tiefe = 0;
    for (const QString& p : std::as_const(oben)) {
        const QString name = p == QLatin1String("/") ? p : QFileInfo(p).fileName();
        auto* eintrag = new QListWidgetItem(QString(tiefe * 2, QLatin1Char(' ')) + name, Dir1);
        eintrag->setData(PfadRolle, p);
        ++tiefe;
    }
    const QString basis = ablage.Dir1Pfad == QLatin1String("/") ? QString() : ablage.Dir1Pfad;
    for (const QString& name : unter) {
        auto* eintrag = new QListWidgetItem(QString(tiefe * 2, QLatin1Char(' ')) + name, Dir1);
        eintrag->setData(PfadRolle, basis + QLatin1Char('/') + name);
    }
    ablage.Dir1Oben = int(oben.size());
    // The first subfolder is selected until a click or the folder shown last selects another.
    ablage.Dir1Gewaehlt = unter.isEmpty() ? -1 : 0;
    Dir1->setCurrentRow(unter.isEmpty() ? ablage.Dir1Oben - 1 : ablage.Dir1Oben);
    Dir1->blockSignals(false);
}

int Form1::Dir1Nummer() const { return Dir1->currentRow() - ablage.Dir1Oben; }

int Form1::Dir1Anzahl() const { return Dir1->count() - ablage.Dir1Oben; }

QString Form1::Dir1Eintrag(int nummer) const
{
    const QListWidgetItem* eintrag = Dir1->item(nummer + ablage.Dir1Oben);
    return eintrag ? eintrag->data(PfadRolle).toString() : QString();
}

void Form1::Dir1Auswaehlen(int nummer)
{
    if (nummer >= Dir1Anzahl())
        return;
    ablage.Dir1Gewaehlt = nummer;
    Dir1->setCurrentRow(nummer + ablage.Dir1Oben);  // runs Dir1_Click when the selection changes
}

void Form1::Dir1Neu()
{
    Dir1PfadSetzen(ablage.Dir1Pfad);
    Dir1Auswaehlen(0);
}

void Form1::Dir1_GotFocus()
{
    ListenMenueSetzen(false);

    // The folder shown last is selected again, as the list's type-ahead would find it: the
    // folder of that name, else the first whose name begins with it.
    if (ablage.AktOrdnerName.isEmpty())
        return;
    int gefunden = -1;
    for (int stufe = 0; stufe < 3 && gefunden < 0; ++stufe) {
        for (int i = 0; i < Dir1Anzahl() && gefunden < 0; ++i) {
            const QString name = QFileInfo(Dir1Eintrag(i)).fileName();
            if ((stufe == 0 && name == ablage.AktOrdnerName) ||
                (stufe == 1 && name.compare(ablage.AktOrdnerName, Qt::CaseInsensitive) == 0) ||
                (stufe == 2 && name.startsWith(ablage.AktOrdnerName, Qt::CaseInsensitive)))
                gefunden = i;
        }
    }
    if (gefunden >= 0)
        Dir1Auswaehlen(gefunden);
}

void Form1::Dir1_Click()
{
    setWindowTitle(QString());
    ablage.Dir1Gewaehlt = Dir1Nummer();
    if (ablage.Dir1Gewaehlt < 0 && Dir1Anzahl() > 0) {
        // The installation folder or one of its parents: the first subfolder instead.
        ablage.Dir1Gewaehlt = 0;
        Dir1->blockSignals(true);
        Dir1->setCurrentRow(ablage.Dir1Oben);
        Dir1->blockSignals(false);
    }
    Timer1Msg->start();
}

void Form1::Dir1_KeyDown(int& KeyCode, int)
{
    if (KeyCode == Taste::Rechts) {
        KeyCode = 0;
        const QString ordner = Dir1Eintrag(ablage.Dir1Gewaehlt);
        if (ablage.Dir1Gewaehlt >= 0 && !ordner.isEmpty()) {
            Dir1->hide();
            LstMails->show();
            OrdnerOeffnen(ordner + QLatin1Char('/'));
            LstMails->setFocus();
        }
    } else if (KeyCode == Taste::Entf) {
        KeyCode = 0;
        OrdnerLoeschen();
    }
    Timer1Msg->start();
}

void Form1::OrdnerLoeschen()
{
    setWindowTitle(QString());
    if (ablage.Dir1Gewaehlt < 0)
        return;
    const QString e = Dir1Eintrag(ablage.Dir1Gewaehlt);
    if (e.isEmpty())
        return;
    const QString n = QLatin1Char('\\') + QFileInfo(e).fileName();

    // Only a whole system folder name counts: a user folder such as "post" can be deleted.
    for (const QString& s : Systemordner()) {
        if (s.compare(n, Qt::CaseInsensitive) == 0) {
            plattform().Meldung(QStringLiteral("Der Ordner ") + n + QStringLiteral(" ist ein Systemordner.\r\n") +
                                    QStringLiteral("Er kann daher nicht gelöscht werden!"),
                                {}, this);
            return;
        }
    }

    if (!QDir(e).entryList(QDir::Files).isEmpty()) {
        ablage.StatusText = QStringLiteral("Zuerst müssen alle Mails in diesem Ordner gelöscht werden,\r\n"
                                    "bevor der Ordner entfernt werden kann.");
        plattform().Meldung(ablage.StatusText, {}, this);
        return;
    }

    if (plattform().Frage(QStringLiteral("Soll der Ordner ") + n + QStringLiteral(" gelöscht werden?"),
                          QStringLiteral("Abfrage"), QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                          this) == QMessageBox::Yes) {
        // rmdir removes only an empty folder: subfolders or hidden files make it fail. The head
        // index of the list is no file of the user's.
        KopfindexEntfernen(e + QLatin1Char('/'));
        if (!QDir().rmdir(e))
            plattform().Meldung(QStringLiteral("Fehler beim Löschen des Ordners."), {}, this);
    }
    Dir1Neu();
}

void Form1::MDOrdnerErstellen_Click()
{
    const std::optional<QString> antwort = plattform().Eingabe(
        QStringLiteral("Geben Sie bitte einen neuen Ordnernamen an"), {}, QStringLiteral("Neuer Ordner"), this);
    QString name = antwort.value_or(QString());
    // Mail folders lie directly in the installation folder: no path separators in the name.
    name.remove(QLatin1Char('\\'));
    name.remove(QLatin1Char('/'));
    // A leading dot would make a hidden folder that the list never shows.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);

    int fehler = 0;
    for (const QChar c : std::as_const(name)) {
        if (c.unicode() < 32 || c.unicode() == 127)
            fehler = EINVAL;  // control characters make no folder name
    }
    if (fehler == 0 && ::mkdir(QFile::encodeName(w.AppPfad + name).constData(), 0777) != 0)
        fehler = errno;

    // A folder of that name exists already, or the name was empty (the installation folder
    // itself): nothing to do, nothing to say.
    if (fehler == EEXIST)
        return;
    if (fehler != 0)
        plattform().Meldung(QStringLiteral("Fehler beim Erstellen des Ordners! Fehler:") + QString::number(fehler), {},
                            this);
    Dir1Neu();
}
