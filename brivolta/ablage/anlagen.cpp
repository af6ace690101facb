// Attachment commands: opening one attachment of the shown mail with its associated program,
// and saving all of them into the attachments folder.
#include "anlagen.h"

#include "form1.h"

#include "hilfefenster.h"
#include "klaenge.h"
#include "mimenachricht.h"
#include "plattform.h"
#include "tasten.h"
#include "textcodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeDatabase>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {
// Upper limit in UTF-8 bytes, not characters, for a name made by SichererDateiname.
constexpr qsizetype HoechstensBytes = 200;

// exists() follows links, so a dangling symlink would count as free without the isSymLink test.
bool Belegt(const QString& pfad)
{
    const QFileInfo fi(pfad);
    return fi.exists() || fi.isSymLink();
}

// Lets repaints and timers run while keeping key and mouse input back, so no second command starts
// in between.
void Ereignisse() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
}  // namespace

// The name is everything before the last " (", so a name that itself holds " (" stays whole. An
// entry without one gives an empty name.
QString AnlagennameAusEintrag(const QString& eintrag)
{
    const qsizetype p = eintrag.lastIndexOf(QLatin1String(" ("));
    return p < 0 ? QString() : eintrag.left(p);
}

// Reduces the name to one path component. It drops everything up to the last '/' or '\', drops
// control characters, and strips leading dots and spaces and trailing spaces. Example:
// "../..\.bashrc" becomes ".bashrc" and then "bashrc".
QString SichererDateiname(const QString& name)
{
    QString n = name;
    const qsizetype schnitt = std::max(n.lastIndexOf(QLatin1Char('/')), n.lastIndexOf(QLatin1Char('\\')));
    if (schnitt >= 0)
        n = n.mid(schnitt + 1);
    QString sauber;
    for (const QChar c : std::as_const(n))
        if (c.unicode() >= 32 && c.unicode() != 127)
            sauber += c;
    while (!sauber.isEmpty() && (sauber.front() == QLatin1Char('.') || sauber.front().isSpace()))
        sauber.remove(0, 1);
    while (!sauber.isEmpty() && sauber.back().isSpace())
        sauber.chop(1);
    if (sauber.toUtf8().size() > HoechstensBytes) {
        // shortened before the extension, which tells the desktop what program opens it
        const qsizetype punkt = sauber.lastIndexOf(QLatin1Char('.'));
        // An extension is kept only when its dot is not the first character and it is at most 16
        // characters long with the dot.
        QString endung = punkt > 0 && sauber.size() - punkt <= 16 ? sauber.mid(punkt) : QString();
        QString stamm = sauber.left(sauber.size() - endung.size());
        // Chops two units when the stem ends in a low surrogate, so a surrogate pair is never
        // split. If the stem runs empty, the extension alone remains.
        while (!stamm.isEmpty() && (stamm + endung).toUtf8().size() > HoechstensBytes)
            stamm.chop(stamm.back().isLowSurrogate() && stamm.size() > 1 ? 2 : 1);
        sauber = stamm + endung;
    }
    // A name that cleaning emptied becomes "Anlage".
    return sauber.isEmpty() ? QStringLiteral("Anlage") : sauber;
}

// Tries the name itself, then stem_2, stem_3 and so on before the extension, e.g. "rechnung.pdf" →
// "rechnung_2.pdf". It counts up until some name is free.
QString FreierAnlagenpfad(const QString& ordner, const QString& dateiname)
{
    QString pfad = ordner + dateiname;
    if (!Belegt(pfad))
        return pfad;
    const qsizetype punkt = dateiname.lastIndexOf(QLatin1Char('.'));
    const QString stamm = punkt > 0 ? dateiname.left(punkt) : dateiname;
    const QString endung = punkt > 0 ? dateiname.mid(punkt) : QString();
    for (int n = 2;; ++n) {
        pfad = ordner + stamm + QLatin1Char('_') + QString::number(n) + endung;
        if (!Belegt(pfad))
            return pfad;
    }
}

// Answers text only for text/plain, text/csv or a type that stays unknown; every other type
// answers nullopt. A missing or octet-stream type is first guessed from the name's extension.
std::optional<QString> AnlageAlsText(const QString& typ, const QString& name, const QByteArray& daten)
{
    const QString unbestimmt = QStringLiteral("application/octet-stream");
    QString art = typ.isEmpty() ? unbestimmt : typ;
    if (art == unbestimmt)
        art = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
    const bool text = art == QLatin1String("text/plain") || art == QLatin1String("text/csv");
    const bool unbekannt = art == unbestimmt;
    if (!text && !unbekannt)
        return std::nullopt;
    if (text)
        return daten.contains('\0') ? std::nullopt : std::optional<QString>(TextDekodieren(daten));
    // For an unknown type, any control byte other than tab, LF, FF or CR, or DEL, marks the data
    // as binary.
    for (const char c : daten) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r')
            return std::nullopt;
        if (b == 0x7f)
            return std::nullopt;
    }
    if (IstUtf8(daten))
        return TextDekodieren(daten);
    // Bytes that are not UTF-8 are taken as windows-1252, unless they hold one of the five bytes
    // that code page leaves undefined.
    for (const char c : daten) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x81 || b == 0x8d || b == 0x8f || b == 0x90 || b == 0x9d)
            return std::nullopt;
    }
    return Win1252Dekodieren(daten);
}

// The copies made for opening go into a hidden folder under the program's path, apart from the
// user's attachments folder.
QString AnlagenKopienOrdner(const QString& appPfad) { return appPfad + QStringLiteral(".anlagenkopien/"); }

// Answers the written path, or an empty string when writing fails or the parser throws MimeFehler.
QString AnlageSchreiben(const MimeAnlagen& anlagen, int position, const QString& name, const QString& ordner)
{
    try {
        const QString pfad = FreierAnlagenpfad(ordner, SichererDateiname(name));
        // never replaces a file: should one appear meanwhile, nothing is written
        return anlagen.Speichern(pfad, false, false, position) ? pfad : QString();
    } catch (const MimeFehler&) {
        return {};
    }
}

QString AnlagenKopieSchreiben(const MimeAnlagen& anlagen, int position, const QString& name, const QString& appPfad,
                              QStringList& kopien)
{
    const QString ordner = AnlagenKopienOrdner(appPfad);
    const QFileInfo fi(ordner);
    // Refuses a symlinked copies folder. mkdir makes only this last level.
    if (fi.isSymLink() || (!fi.isDir() && !QDir().mkdir(ordner)))
        return {};
    const QString pfad = AnlageSchreiben(anlagen, position, name, ordner);
    // Only a written path is recorded, so AnlagenKopienEntfernen later removes exactly these
    // copies.
    if (!pfad.isEmpty())
        kopien.append(pfad);
    return pfad;
}

// Removes only regular files that are not symlinks, then empties the list, including paths it did
// not remove.
void AnlagenKopienEntfernen(QStringList& kopien)
{
    for (const QString& pfad : std::as_const(kopien)) {
        const QFileInfo fi(pfad);
        if (fi.isFile() && !fi.isSymLink())
            QFile::remove(pfad);
    }
    kopien.clear();
}

void Form1::LstAttachments_GotFocus() { LstAttachments->setCurrentRow(0); }

void Form1::LstAttachments_DblClick()
{
    int taste = Taste::Enter;
    LstAttachments_KeyPress(taste);
}

// Enter and Escape are consumed by setting KeyAscii to 0; other keys pass unchanged.
void Form1::LstAttachments_KeyPress(int& KeyAscii)
{
    // The row is also the attachment's position in Anlagen(), so the list's order must match the
    // parser's.
    const int i = LstAttachments->currentRow();
    if (KeyAscii == Taste::Enter) {
        KeyAscii = 0;
        if (i < 0 || !ablage.oMessage)
            return;
        const QString name = AnlagennameAusEintrag(LstAttachments->item(i)->text());
        Ereignisse();
        // A text is read in brivolta's own window: on a plain desktop the program for text files
        // may be an editor in a terminal, where the screen reader is silent.
        std::optional<QString> text;
        try {
            const MimeAnlagen anlagen = ablage.oMessage->Anlagen();
            // A MimeFehler leaves text empty, and the attachment is then opened as a copy instead.
            text = AnlageAlsText(anlagen.Typ(i), name, anlagen.Daten(i));
        } catch (const MimeFehler&) {
        }
        if (text) {
            Textfenster fenster(*text, name, QStringLiteral("Anlage"), this);
            fenster.exec();
            return;
        }
        QString pfad;
        try {
            pfad = AnlagenKopieSchreiben(ablage.oMessage->Anlagen(), i, name, w.AppPfad, ablage.GeoeffneteAnlagen);
        } catch (const MimeFehler&) {
        }
        if (pfad.isEmpty()) {
            plattform().Meldung(QStringLiteral("Die Anlage ") + name + QStringLiteral(" konnte nicht geöffnet werden."),
                                {}, this);
            return;
        }
        plattform().DokumentOeffnen(QUrl::fromLocalFile(pfad));
        Ereignisse();
    } else if (KeyAscii == Taste::Escape) {
        KeyAscii = 0;
        MailAnsichtSchliessen();
        LblStatus->show();
        LstMails->show();
        LstMails->setFocus();
    }
}

void Form1::MDAnlagenSpeichern_Click()
{
    // Nothing happens when MailAnzeigen answers false or no parser is held.
    if (!MailAnzeigen() || !ablage.oMessage)
        return;
    CmdMoment->setText(QStringLiteral("Anlagen werden gespeichert..."));
    CmdMoment->show();
    CmdMoment->setFocus();
    WartetonStart(w.WartenMp3);

    QString gespeichert, misslungen;
    try {
        const MimeAnlagen anlagen = ablage.oMessage->Anlagen();
        for (int i = 0; i < LstAttachments->count(); ++i) {
            const QString name = AnlagennameAusEintrag(LstAttachments->item(i)->text());
            // Entries without " (" are not attachments and are skipped; the position stays the row
            // number.
            if (name.isEmpty())
                continue;
            Ereignisse();
            // Saved under a name of its own when the folder holds that name already; the list
            // names the files as they are now called.
            const QString pfad = AnlageSchreiben(anlagen, i, name, w.AnlagenPfad);
            // Failures are listed under the name from the mail; saved files are listed under the
            // name actually written.
            if (pfad.isEmpty())
                misslungen += name + QStringLiteral("\r\n");
            else
                gespeichert += QFileInfo(pfad).fileName() + QStringLiteral("\r\n");
        }
    } catch (const MimeFehler&) {
    }

    // Runs also after a MimeFehler ended the loop early; the attachments not yet reached then
    // appear in neither list.
    CmdMoment->hide();
    setWindowTitle(QString());
    WartetonStop(w.WartenMp3);

    QString text = QStringLiteral("Folgende Anlagen wurden gespeichert:\r\n") + gespeichert;
    if (!misslungen.isEmpty())
        text += QStringLiteral("\r\nFolgende Anlagen konnten nicht gespeichert werden:\r\n") + misslungen;
    plattform().Meldung(text, QStringLiteral("Information"), this);

    Timer1Msg->start();
    if (TxtKoerper->isVisible())
        TxtKoerper->setFocus();
}
