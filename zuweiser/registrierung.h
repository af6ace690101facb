// The four registry routines of zuweiser and where their one key lives on this system.
//
// The program knows exactly one key: the default value of
// HKEY_LOCAL_MACHINE\SOFTWARE\Classes\mailto\shell\open\command, the command that starts the
// handler of mailto links. Here that is the system-wide XDG registration:
//
//   - the key is the pair of system folders: "applications" in the first folder of
//     XDG_DATA_DIRS (default /usr/local/share) and the first folder of XDG_CONFIG_DIRS
//     (default /etc/xdg). It exists when both folders exist; creating it creates them.
//   - its default value is the program named by the x-scheme-handler/mailto default in
//     "mimeapps.list" of that configuration folder. Setting it writes the desktop entry
//     "brivolta.desktop" with that program as its Exec line and makes it the first entry of
//     the mailto default; nothing else in mimeapps.list changes.
//
// Any other root or key behaves as a key that does not exist: nothing is read or written.
// Results are the registry's error codes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

using RegGriff = quint32;  // a predefined root key handle

namespace Reg {
inline constexpr RegGriff HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr RegGriff HKEY_CURRENT_USER = 0x80000001u;
inline constexpr RegGriff HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr RegGriff HKEY_USERS = 0x80000003u;
inline constexpr RegGriff HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr RegGriff HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr RegGriff HKEY_DYN_DATA = 0x80000006u;

inline constexpr qint32 ERROR_SUCCESS = 0;
inline constexpr qint32 ERROR_FILE_NOT_FOUND = 2;
inline constexpr qint32 ERROR_ACCESS_DENIED = 5;
inline constexpr qint32 ERROR_INVALID_HANDLE = 6;
inline constexpr qint32 ERROR_CANTWRITE = 1013;

// Dispositions of RegKeyCreate.
inline constexpr qint32 REG_CREATED_NEW_KEY = 1;
inline constexpr qint32 REG_OPENED_EXISTING_KEY = 2;
}  // namespace Reg

// The key that holds the command of the mailto handler.
inline const QString MailtoSchluessel = QStringLiteral("SOFTWARE\\Classes\\mailto\\shell\\open\\command");

// 0 if the key exists, otherwise the registry error code.
qint32 RegKeyExist(RegGriff& Root, QString& Key);
// Creates the key or opens an existing one: 1 = created, 2 = opened existing, 0 = failure
// (also when the key cannot be written).
qint32 RegKeyCreate(RegGriff& Root, QString& Newkey);
// Writes a value: a text as the command; 0 on success, otherwise the registry error code.
qint32 RegValueSet(RegGriff& Root, QString& Key, QString& Field, QVariant& Value);
// Reads a value into `Value` (a text); 0 on success, otherwise the registry error code.
qint32 RegValueGet(RegGriff& Root, QString& Key, QString& Field, QVariant& Value);

// ---- The XDG side, as plain functions of their input ----------------------------------

// The system-wide folders: the desktop entry folder and the folder of mimeapps.list, from the
// values of XDG_DATA_DIRS and XDG_CONFIG_DIRS (the first absolute entry; the standard default
// when there is none). No trailing "/".
struct XdgOrte {
    QString anwendungen;    // .../applications
    QString konfiguration;  // the folder that holds mimeapps.list
};
XdgOrte XdgOrteBestimmen(const QByteArray& dataDirs, const QByteArray& configDirs);
XdgOrte XdgOrteAusUmgebung();

inline const QString DesktopDateiname = QStringLiteral("brivolta.desktop");
inline const QString MimeappsDateiname = QStringLiteral("mimeapps.list");
inline const QString MailtoTyp = QStringLiteral("x-scheme-handler/mailto");

// The Exec value for one program path: quoted where needed, % doubled, backslashes escaped.
QString ExecWert(const QString& programm);
// The arguments of an Exec value, quoting and escapes undone (field codes stay as they are).
QStringList ExecZerlegen(const QString& wert);

// The whole desktop entry that starts `programm` with the mailto link as its argument.
QByteArray DesktopEintrag(const QString& programm);
// The value of key `schluessel` in group `gruppe` of a desktop entry or key file; empty if absent.
QString SchluesselWert(const QByteArray& datei, const QString& gruppe, const QString& schluessel);

// The desktop entries of the mailto default in a mimeapps.list, in order.
QStringList MailtoStandard(const QByteArray& mimeapps);
// mimeapps.list with `eintrag` first in the mailto default under [Default Applications];
// every other line stays as it was.
QByteArray MailtoEintragen(const QByteArray& mimeapps, const QString& eintrag);

// The desktop entry that the desktop starts for mailto links, as `xdg-mime query default
// x-scheme-handler/mailto` answers (a setting of the user wins over the system's); empty when
// it names none, nullopt when it cannot be asked.
std::optional<QString> MailtoStandardAbfragen();
// The name under which the desktop shows a desktop entry (its Name), or the id when the entry
// cannot be found in the user's or the system's applications folders.
QString AnwendungsName(const QString& desktopId);
