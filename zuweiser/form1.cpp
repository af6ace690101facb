/*
 * Registers brivolta as the mailto handler while the window is built and reports the outcome in
 * one message. Form_Load fills the hidden list with the seven root-key names and handles. It takes
 * row 2's handle (HKEY_LOCAL_MACHINE) to create the mailto command key, then sets the key's
 * default value to the executable folder plus "brivolta". After a successful write it asks the
 * desktop which handler is really in effect and warns when another program still gets mailto
 * links.
 */
#include "form1.h"

#include "plattform.h"
#include "registrierung.h"

#include <QListWidget>

QString AndererStandardText(const QString& programm)
{
    return QStringLiteral("Brivolta wurde als Standardmailprogramm eingetragen, aber Mail-Links öffnet weiterhin "
                          "„%1“:\r\nFür Ihr Benutzerkonto ist dieses Programm als Standard festgelegt. Wählen Sie "
                          "Brivolta in den Einstellungen Ihrer Arbeitsumgebung unter „Standardanwendungen“ aus.")
        .arg(programm);
}

QString ProgrammpfadBilden(const QString& exeOrdner)
{
    // Example: "/opt/b" becomes "/opt/b/" and "/opt/b/" stays as it is, so appending "brivolta"
    // gives one path either way; an empty folder becomes "/".
    return exeOrdner.endsWith(QLatin1Char('/')) ? exeOrdner : exeOrdner + QLatin1Char('/');
}

Form1::Form1(const QString& exeOrdner, QWidget* eltern)
    : QWidget(eltern, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      List1(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Standard Mailprogramm festlegen"));
    setWindowState(Qt::WindowMaximized);
    List1->setAccessibleName(QStringLiteral("Hauptschlüssel"));
    List1->hide();
    Form_Load(exeOrdner);
}

void Form1::Form_Load(const QString& exeOrdner)
{
    Programmpfad = ProgrammpfadBilden(exeOrdner);

    const std::pair<const char*, RegGriff> wurzeln[] = {
        {"HKEY_CLASSES_ROOT", Reg::HKEY_CLASSES_ROOT},         {"HKEY_CURRENT_USER", Reg::HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", Reg::HKEY_LOCAL_MACHINE},       {"HKEY_USERS", Reg::HKEY_USERS},
        {"HKEY_PERFORMANCE_DATA", Reg::HKEY_PERFORMANCE_DATA}, {"HKEY_CURRENT_CONFIG", Reg::HKEY_CURRENT_CONFIG},
        {"HKEY_DYN_DATA", Reg::HKEY_DYN_DATA},
    };
    for (const auto& [name, griff] : wurzeln) {
        auto* eintrag = new QListWidgetItem(QString::fromLatin1(name), List1);
        eintrag->setData(Qt::UserRole, QVariant::fromValue<RegGriff>(griff));
    }
    // The current row is HKEY_CURRENT_USER; the calls below read row 2 directly instead.
    List1->setCurrentRow(1);

    RegGriff Root = List1->item(2)->data(Qt::UserRole).value<RegGriff>();
    QString Key = MailtoSchluessel;
    // RegKeyCreate reports failure as 0 and success as 1 or 2, the opposite of RegValueSet, where
    // 0 means success.
    if (RegKeyCreate(Root, Key) == 0) {
        plattform().Meldung(QStringLiteral("Fehler beim Erstellen des Schlüssels!"));
        return;
    }

    Root = List1->item(2)->data(Qt::UserRole).value<RegGriff>();
    // An empty Field names the key's default value, the only one RegValueSet writes.
    QString Field;
    QVariant Value = Programmpfad + QStringLiteral("brivolta");
    if (RegValueSet(Root, Key, Field, Value) != 0) {
        plattform().Meldung(QStringLiteral("Registrierung als Standardmailprogramm war nicht möglich!"));
        return;
    }
    // A setting of the user's own (or of the desktop) wins over the system's: then mailto links
    // still go to the other program, and the user is told so instead of a success.
    const std::optional<QString> standard = MailtoStandardAbfragen();
    // No answer from xdg-mime (nullopt) or an empty answer counts as success; only a different
    // desktop id triggers the warning.
    if (standard && !standard->isEmpty() && *standard != DesktopDateiname)
        plattform().Meldung(AndererStandardText(AnwendungsName(*standard)));
    else
        plattform().Meldung(QStringLiteral("Brivolta wurde als Standardmailprogramm registriert!"));
}
