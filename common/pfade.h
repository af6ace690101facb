// The installation folder and the fixed names in it.
#pragma once

#include <QString>

enum class ProgrammArt { Brivolta, Abrufer, Kontoset, Adrbuch, Zuweiser };

// The folder rule of each program applied to a folder text in the classic backslash form
// ("C:\VB" gives "c:\brivolta\" for brivolta). Kept as a pure function of the text: on this
// system the real folder is never lower-cased (see AppPfad()).
QString AppPfadRegel(ProgrammArt art, const QString& exeOrdner);

// The installation folder of the running program, ending in "/". The file system here
// distinguishes case, so the folder is used exactly as it is.
QString AppPfad();

// Fixed names in the installation folder.
namespace Namen {
inline const QString MailMkd = QStringLiteral("mail.mkd");
inline const QString NeueMkd = QStringLiteral("neue.mkd");
inline const QString MailTmp = QStringLiteral("mail.tmp");
inline const QString MailMld = QStringLiteral("mail.mld");
inline const QString MailFst = QStringLiteral("mail.fst");  // how far a fetch run is (abrufstand.h)
inline const QString MailRgl = QStringLiteral("mail.rgl");
inline const QString Adrbuch = QStringLiteral("adrbuch.txt");
inline const QString KontrolltonWav = QStringLiteral("kontrollton.wav");
inline const QString WartenMp3 = QStringLiteral("warten.mp3");
inline const QString NotifyMp3 = QStringLiteral("notify.mp3");
inline const QString AnsiTbl = QStringLiteral("ansi.tbl");
inline const QString HtmlTbl = QStringLiteral("html.tbl");
inline const QString UmlauteTbl = QStringLiteral("umlaute.tbl");
inline const QString Abrufer = QStringLiteral("abrufer");
inline const QString Kontoset = QStringLiteral("kontoset");
inline const QString Brivolta = QStringLiteral("brivolta");
inline const QString Hilfe = QStringLiteral("brivolta.html");
inline const QString KontosetHilfe = QStringLiteral("orxhelp.html");
inline const QString Anlagen = QStringLiteral("anlagen/");
inline const QString Entwuerfe = QStringLiteral("Entwürfe/");
inline const QString Geloeschte = QStringLiteral("Gelöschte Mails/");
inline const QString Posteingang = QStringLiteral("Posteingang/");
inline const QString Gesendete = QStringLiteral("Gesendete Mails/");
}  // namespace Namen
