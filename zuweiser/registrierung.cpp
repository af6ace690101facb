#include "registrierung.h"

#include "dateien.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QByteArray StandardGruppe = QByteArrayLiteral("[Default Applications]");

bool vordefiniert(RegGriff root) { return root >= Reg::HKEY_CLASSES_ROOT && root <= Reg::HKEY_DYN_DATA; }

// Answers 0 when Root and Key name the mailto command, otherwise the code of a key that
// is not there.
qint32 unserSchluessel(RegGriff root, const QString& key)
{
    if (!vordefiniert(root))
        return Reg::ERROR_INVALID_HANDLE;
    if (root != Reg::HKEY_LOCAL_MACHINE || key.compare(MailtoSchluessel, Qt::CaseInsensitive) != 0)
        return Reg::ERROR_FILE_NOT_FOUND;
    return Reg::ERROR_SUCCESS;
}

QString ersterAbsoluterOrdner(const QByteArray& liste, const QString& vorgabe)
{
    for (const QByteArray& teil : liste.split(':')) {
        const QString ordner = QFile::decodeName(teil);
        if (ordner.startsWith(QLatin1Char('/')))
            return QDir::cleanPath(ordner);
    }
    return vorgabe;
}

QString unter(const QString& ordner, const QString& name)
{
    return ordner.endsWith(QLatin1Char('/')) ? ordner + name : ordner + QLatin1Char('/') + name;
}

// Opening the key: both folders must be there, and readable or writable as asked.
qint32 oeffnen(const XdgOrte& orte, bool schreiben)
{
    for (const QString& ordner : {orte.anwendungen, orte.konfiguration}) {
        const QFileInfo fi(ordner);
        if (!fi.isDir())
            return Reg::ERROR_FILE_NOT_FOUND;
        if (!fi.isReadable() || !fi.isExecutable() || (schreiben && !fi.isWritable()))
            return Reg::ERROR_ACCESS_DENIED;
    }
    return Reg::ERROR_SUCCESS;
}

// The places of our key, opened as a call on it needs them; 0, or the code of a key that is not
// ours or of places that cannot be opened.
qint32 unsereOrte(RegGriff root, const QString& key, bool schreiben, XdgOrte& orte)
{
    if (const qint32 e = unserSchluessel(root, key))
        return e;
    orte = XdgOrteAusUmgebung();
    return oeffnen(orte, schreiben);
}

// The system's data folders in their order, as the desktop looks them up: the absolute ones of
// XDG_DATA_DIRS, or the standard ones when it names none.
QStringList XdgDatenordner()
{
    QStringList ordner;
    for (const QByteArray& teil : qgetenv("XDG_DATA_DIRS").split(':')) {
        const QString o = QFile::decodeName(teil);
        if (o.startsWith(QLatin1Char('/')))
            ordner << QDir::cleanPath(o);
    }
    if (ordner.isEmpty())
        ordner << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
    return ordner;
}

QByteArray lesen(const QString& pfad, bool* ok = nullptr)
{
    QFile f(pfad);
    const bool offen = f.open(QIODevice::ReadOnly);
    if (ok)
        *ok = offen;
    return offen ? f.readAll() : QByteArray();
}

// Replaces a file whole (temporary name, then rename). A file that already holds exactly
// these bytes is left alone. New files are readable by everybody, as system files are.
bool ersetzen(const QString& pfad, const QByteArray& inhalt)
{
    const QFileInfo fi(pfad);
    if (fi.exists() && !fi.isFile())
        return false;
    bool vorhanden = false;
    if (lesen(pfad, &vorhanden) == inhalt && vorhanden)
        return true;
    if (!DateiSchreiben(pfad, inhalt).isEmpty())
        return false;
    if (!vorhanden)
        QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ReadOther);
    return true;
}

// Undoes the escapes of a key file value: \s \n \t \r \\.
QString wertEntschluesseln(const QByteArray& roh)
{
    QByteArray r;
    r.reserve(roh.size());
    for (qsizetype i = 0; i < roh.size(); ++i) {
        const char c = roh[i];
        if (c != '\\' || i + 1 == roh.size()) {
            r += c;
            continue;
        }
        const char n = roh[++i];
        switch (n) {
        case 's': r += ' '; break;
        case 'n': r += '\n'; break;
        case 't': r += '\t'; break;
        case 'r': r += '\r'; break;
        case '\\': r += '\\'; break;
        default: r += '\\'; r += n; break;
        }
    }
    return QString::fromUtf8(r);
}

QByteArray ohneZeilenende(QByteArray zeile)
{
    if (zeile.endsWith('\r'))
        zeile.chop(1);
    return zeile;
}

bool istGruppe(const QByteArray& zeile) { return zeile.trimmed().startsWith('['); }

// The key of a "key=value" line, or empty for other lines.
QByteArray schluesselVon(const QByteArray& zeile)
{
    const QByteArray z = zeile.trimmed();
    if (z.isEmpty() || z.startsWith('#') || z.startsWith('['))
        return {};
    const qsizetype gleich = z.indexOf('=');
    return gleich < 0 ? QByteArray() : z.left(gleich).trimmed();
}

QByteArray wertVon(const QByteArray& zeile)
{
    const QByteArray z = ohneZeilenende(zeile);
    return z.mid(z.indexOf('=') + 1).trimmed();
}

QList<QByteArray> eintraegeVon(const QByteArray& wert)
{
    QList<QByteArray> r;
    for (const QByteArray& teil : wert.split(';')) {
        const QByteArray t = teil.trimmed();
        if (!t.isEmpty())
            r << t;
    }
    return r;
}

// A desktop file id that names a file in an applications folder, not a path.
bool schlichterName(const QString& id)
{
    return !id.isEmpty() && !id.contains(QLatin1Char('/')) && id != QLatin1String(".") && id != QLatin1String("..");
}

}  // namespace

// ---- XDG folders -----------------------------------------------------------------------

XdgOrte XdgOrteBestimmen(const QByteArray& dataDirs, const QByteArray& configDirs)
{
    const QString daten = ersterAbsoluterOrdner(dataDirs, QStringLiteral("/usr/local/share"));
    const QString konfig = ersterAbsoluterOrdner(configDirs, QStringLiteral("/etc/xdg"));
    return {unter(daten, QStringLiteral("applications")), konfig};
}

XdgOrte XdgOrteAusUmgebung() { return XdgOrteBestimmen(qgetenv("XDG_DATA_DIRS"), qgetenv("XDG_CONFIG_DIRS")); }

// ---- Exec lines and desktop entries ----------------------------------------------------

QString ExecWert(const QString& programm)
{
    static const QString reserviert = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool zitieren = false;
    for (const QChar c : programm)
        if (reserviert.contains(c) || c.unicode() < 0x20)
            zitieren = true;

    QString arg;
    if (zitieren) {
        arg += QLatin1Char('"');
        for (const QChar c : programm) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                arg += QLatin1Char('\\');
            arg += c;
        }
        arg += QLatin1Char('"');
    } else {
        arg = programm;
    }
    arg.replace(QLatin1String("%"), QLatin1String("%%"));

    // The escapes of a key file value come last: a reader undoes them first.
    QString wert;
    for (const QChar c : arg) {
        if (c == QLatin1Char('\\'))
            wert += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            wert += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            wert += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            wert += QLatin1String("\\r");
        else
            wert += c;
    }
    return wert;
}

QStringList ExecZerlegen(const QString& wert)
{
    QStringList args;
    QString arg;
    bool imArg = false, inZitat = false;
    for (qsizetype i = 0; i < wert.size(); ++i) {
        const QChar c = wert[i];
        if (inZitat) {
            if (c == QLatin1Char('"'))
                inZitat = false;
            else if (c == QLatin1Char('\\') && i + 1 < wert.size())
                arg += wert[++i];
            else
                arg += c;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (imArg)
                args << arg;
            arg.clear();
            imArg = false;
        } else {
            imArg = true;
            if (c == QLatin1Char('"'))
                inZitat = true;
            else if (c == QLatin1Char('\\') && i + 1 < wert.size())
                arg += wert[++i];
            else
                arg += c;
        }
    }
    if (imArg)
        args << arg;

    // "%%" is a literal percent sign; field codes such as %u stay.
    for (QString& a : args) {
        QString r;
        for (qsizetype i = 0; i < a.size(); ++i) {
            r += a[i];
            if (a[i] == QLatin1Char('%') && i + 1 < a.size() && a[i + 1] == QLatin1Char('%'))
                ++i;
        }
        a = r;
    }
    return args;
}

QByteArray DesktopEintrag(const QString& programm)
{
    QByteArray d;
    d += "[Desktop Entry]\n";
    d += "Type=Application\n";
    d += "Name=Brivolta\n";
    d += "GenericName=Mailprogramm\n";
    d += "Comment=Mails lesen, schreiben und verschicken\n";
    // %u: the desktop passes the mailto link, which brivolta opens as a new mail.
    d += "Exec=" + ExecWert(programm).toUtf8() + " %u\n";
    d += "Terminal=false\n";
    d += "MimeType=" + MailtoTyp.toUtf8() + ";\n";
    d += "Categories=Network;Email;\n";
    return d;
}

QString SchluesselWert(const QByteArray& datei, const QString& gruppe, const QString& schluessel)
{
    const QByteArray kopf = '[' + gruppe.toUtf8() + ']';
    const QByteArray name = schluessel.toUtf8();
    bool drin = false;
    for (const QByteArray& zeile : datei.split('\n')) {
        if (istGruppe(zeile)) {
            drin = zeile.trimmed() == kopf;
            continue;
        }
        if (drin && schluesselVon(zeile) == name)
            return wertEntschluesseln(wertVon(zeile));
    }
    return {};
}

// ---- mimeapps.list -----------------------------------------------------------------------

QStringList MailtoStandard(const QByteArray& mimeapps)
{
    const QByteArray typ = MailtoTyp.toUtf8();
    bool drin = false;
    for (const QByteArray& zeile : mimeapps.split('\n')) {
        if (istGruppe(zeile)) {
            drin = zeile.trimmed() == StandardGruppe;
            continue;
        }
        if (drin && schluesselVon(zeile) == typ) {
            QStringList r;
            for (const QByteArray& e : eintraegeVon(wertVon(zeile)))
                r << QString::fromUtf8(e);
            return r;
        }
    }
    return {};
}

QByteArray MailtoEintragen(const QByteArray& mimeapps, const QString& eintrag)
{
    const QByteArray typ = MailtoTyp.toUtf8();
    const QByteArray unserer = eintrag.toUtf8();

    QList<QByteArray> zeilen = mimeapps.split('\n');
    // split() gives a last, empty piece after a final line end; it is no line of its own.
    const bool endeMitUmbruch = mimeapps.endsWith('\n');
    if (endeMitUmbruch || mimeapps.isEmpty())
        zeilen.removeLast();
    const bool crlf = !zeilen.isEmpty() && zeilen.first().endsWith('\r');
    const QByteArray cr = crlf ? QByteArray("\r") : QByteArray();

    auto neueZeile = [&](const QList<QByteArray>& alte) {
        QByteArray wert = unserer + ';';
        for (const QByteArray& e : alte)
            if (e != unserer)
                wert += e + ';';
        return typ + '=' + wert;
    };

    // An existing default: our entry goes first, the others stay behind it.
    bool drin = false;
    qsizetype gruppe = -1;
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const QByteArray& zeile = zeilen[i];
        if (istGruppe(zeile)) {
            drin = ohneZeilenende(zeile).trimmed() == StandardGruppe;
            if (drin && gruppe < 0)
                gruppe = i;
        } else if (drin && schluesselVon(zeile) == typ) {
            zeilen[i] = neueZeile(eintraegeVon(wertVon(zeile))) + (zeile.endsWith('\r') ? "\r" : "");
            return zeilen.join('\n') + (endeMitUmbruch ? "\n" : "");
        }
    }

    if (gruppe >= 0) {
        // A new line after the last line of the group that is not empty.
        qsizetype einfuegen = gruppe + 1;
        for (qsizetype i = gruppe + 1; i < zeilen.size() && !istGruppe(zeilen[i]); ++i)
            if (!ohneZeilenende(zeilen[i]).trimmed().isEmpty())
                einfuegen = i + 1;
        const bool amEnde = einfuegen == zeilen.size();
        zeilen.insert(einfuegen, neueZeile({}) + cr);
        return zeilen.join('\n') + ((endeMitUmbruch || amEnde) ? "\n" : "");
    }

    QByteArray r = mimeapps;
    const QByteArray eol = crlf ? QByteArray("\r\n") : QByteArray("\n");
    if (!r.isEmpty() && !endeMitUmbruch)
        r += eol;
    if (!r.isEmpty() && !ohneZeilenende(zeilen.last()).trimmed().isEmpty())
        r += eol;
    r += StandardGruppe + eol + neueZeile({}) + eol;
    return r;
}

// ---- The registry routines ---------------------------------------------------------------

qint32 RegKeyExist(RegGriff& Root, QString& Key)
{
    XdgOrte orte;
    return unsereOrte(Root, Key, false, orte);
}

qint32 RegKeyCreate(RegGriff& Root, QString& Newkey)
{
    if (unserSchluessel(Root, Newkey))
        return 0;
    const XdgOrte orte = XdgOrteAusUmgebung();
    bool angelegt = false;
    for (const QString& ordner : {orte.anwendungen, orte.konfiguration}) {
        if (QFileInfo(ordner).isDir())
            continue;
        if (!QDir().mkpath(ordner))
            return 0;
        angelegt = true;
    }
    // The key is opened for writing too: without that right it cannot be created.
    if (oeffnen(orte, true))
        return 0;
    return angelegt ? Reg::REG_CREATED_NEW_KEY : Reg::REG_OPENED_EXISTING_KEY;
}

qint32 RegValueSet(RegGriff& Root, QString& Key, QString& Field, QVariant& Value)
{
    XdgOrte orte;
    if (const qint32 e = unsereOrte(Root, Key, true, orte))
        return e;
    // Only the default value of the key has a place here.
    if (!Field.isEmpty())
        return Reg::ERROR_ACCESS_DENIED;

    switch (Value.typeId()) {
    case QMetaType::QString:
        break;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
        // A number is no command that could start a program.
        return Reg::ERROR_CANTWRITE;
    default:
        return Reg::ERROR_SUCCESS;  // other kinds of value write nothing
    }

    QString programm = Value.toString();
    const qsizetype null = programm.indexOf(QChar(0));
    if (null >= 0)
        programm.truncate(null);  // a registry text ends at its first zero
    if (programm.isEmpty())
        return Reg::ERROR_CANTWRITE;

    // The entry first, so that the default never names a file that is not there. When the
    // default cannot be written, the entry goes back to what it was: a half registration
    // would still offer brivolta for mailto links.
    const QString eintrag = unter(orte.anwendungen, DesktopDateiname);
    bool eintragWarDa = false;
    const QByteArray eintragVorher = lesen(eintrag, &eintragWarDa);
    if (!ersetzen(eintrag, DesktopEintrag(programm)))
        return Reg::ERROR_CANTWRITE;

    const QString liste = unter(orte.konfiguration, MimeappsDateiname);
    bool gelesen = true;
    const QByteArray alt = QFileInfo::exists(liste) ? lesen(liste, &gelesen) : QByteArray();
    if (!gelesen || !ersetzen(liste, MailtoEintragen(alt, DesktopDateiname))) {
        if (eintragWarDa)
            ersetzen(eintrag, eintragVorher);
        else
            QFile::remove(eintrag);
        return Reg::ERROR_CANTWRITE;
    }
    return Reg::ERROR_SUCCESS;
}

qint32 RegValueGet(RegGriff& Root, QString& Key, QString& Field, QVariant& Value)
{
    XdgOrte orte;
    if (const qint32 e = unsereOrte(Root, Key, false, orte))
        return e;
    if (!Field.isEmpty())
        return Reg::ERROR_FILE_NOT_FOUND;

    // The entries of the default in order; the first one that is installed counts, found in
    // the system's data folders in their order, as the desktop looks them up.
    QStringList ordner;
    for (const QString& o : XdgDatenordner())
        ordner << unter(o, QStringLiteral("applications"));

    for (const QString& id : MailtoStandard(lesen(unter(orte.konfiguration, MimeappsDateiname)))) {
        if (!schlichterName(id))
            continue;
        for (const QString& o : ordner) {
            const QString datei = unter(o, id);
            if (!QFileInfo(datei).isFile())
                continue;
            const QStringList args =
                ExecZerlegen(SchluesselWert(lesen(datei), QStringLiteral("Desktop Entry"), QStringLiteral("Exec")));
            if (args.isEmpty())
                break;  // an entry without a command starts nothing; try the next one
            Value = args.first();
            return Reg::ERROR_SUCCESS;
        }
    }
    return Reg::ERROR_FILE_NOT_FOUND;
}

// ---- What the desktop answers ---------------------------------------------------------------

std::optional<QString> MailtoStandardAbfragen()
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), MailtoTyp});
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished(1000);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

QString AnwendungsName(const QString& desktopId)
{
    const QString heim = qEnvironmentVariable("XDG_DATA_HOME");
    QStringList ordner{heim.startsWith(QLatin1Char('/')) ? heim : QDir::homePath() + QStringLiteral("/.local/share")};
    ordner += XdgDatenordner();
    if (schlichterName(desktopId)) {
        for (const QString& o : std::as_const(ordner)) {
            const QString datei = unter(unter(o, QStringLiteral("applications")), desktopId);
            if (!QFileInfo(datei).isFile())
                continue;
            const QString name = SchluesselWert(lesen(datei), QStringLiteral("Desktop Entry"), QStringLiteral("Name"));
            if (!name.trimmed().isEmpty())
                return name.trimmed();
        }
    }
    return desktopId;
}
