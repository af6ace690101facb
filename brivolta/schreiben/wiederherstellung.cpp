/*
 * Keeps the mail being written in a JSON recovery file, and at the next start turns a file left
 * behind into a draft. Wiederherstellung watches the form's fields. A change marks the mail as
 * pending and starts a single-shot timer, and the timeout or Nachholen calls Sichern. Sichern
 * reads the fields into a Schreibstand, encodes it and writes it, or removes the file when the
 * mail is empty. At start, WiederherstellungUebernehmen reads the file with SchreibstandLesen and
 * writes a draft through EntwurfInhalt. A file it cannot read or save is moved aside by
 * WiederherstellungAufbewahren, which Beginnen also uses for a file found when a new mail opens.
 */
#include "wiederherstellung.h"

#include "dateien.h"
#include "form1.h"
#include "konto.h"
#include "plattform.h"
#include "zitat.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

namespace {
const QString crlf = QStringLiteral("\r\n");

// Runs over the form's fields and builds the state written to the recovery file.
Schreibstand SchreibstandAusFenster(const Form1& f)
{
    Schreibstand s;
    s.an = f.TxtText(1);
    s.cc = f.TxtText(2);
    s.bcc = f.TxtText(3);
    s.betreff = f.TxtText(4);
    s.text = f.TxtText(5);
    for (int i = 0; i < f.LstAttachments->count(); ++i)
        s.anlagen << f.LstAttachments->item(i)->text();
    // Row 0 and no selection (-1) both leave absender empty, so only another chosen sender is
    // stored.
    if (f.LstVon->currentRow() > 0)
        s.absender = f.AbsenderAdresse();
    s.leseBest = f.ChkLeseBest->isChecked();
    s.hoheWichtigkeit = f.ChkPriority->isChecked();
    return s;
}
}  // namespace

QString WiederherstellungsDatei(const QString& appPfad) { return appPfad + QStringLiteral("mail.wdh"); }

bool Schreibstand::leer() const
{
    // Sender and the two check boxes are not counted. A mail that sets only these is empty, and
    // its file is removed.
    return an.trimmed().isEmpty() && cc.trimmed().isEmpty() && bcc.trimmed().isEmpty() &&
           betreff.trimmed().isEmpty() && text.trimmed().isEmpty() && anlagen.isEmpty();
}

QByteArray SchreibstandKodieren(const Schreibstand& s)
{
    QJsonObject o;
    o[QStringLiteral("an")] = s.an;
    o[QStringLiteral("cc")] = s.cc;
    o[QStringLiteral("bcc")] = s.bcc;
    o[QStringLiteral("betreff")] = s.betreff;
    o[QStringLiteral("text")] = s.text;
    o[QStringLiteral("anlagen")] = QJsonArray::fromStringList(s.anlagen);
    o[QStringLiteral("absender")] = s.absender;
    o[QStringLiteral("lesebestaetigung")] = s.leseBest;
    o[QStringLiteral("hoheWichtigkeit")] = s.hoheWichtigkeit;
    return QJsonDocument(o).toJson();
}

std::optional<Schreibstand> SchreibstandLesen(const QByteArray& inhalt)
{
    QJsonParseError fehler;
    const QJsonDocument doc = QJsonDocument::fromJson(inhalt, &fehler);
    if (fehler.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    // Read whole or not at all: a key this reader does not know, or a value of another type,
    // may hold text that would otherwise be lost with the file. A missing key is an empty value.
    Schreibstand s;
    // The two tables map each JSON key to the field it fills, so one loop checks the type and
    // assigns for every text and switch key.
    const std::pair<const char*, QString*> texte[] = {{"an", &s.an},           {"cc", &s.cc},
                                                      {"bcc", &s.bcc},         {"betreff", &s.betreff},
                                                      {"text", &s.text},       {"absender", &s.absender}};
    const std::pair<const char*, bool*> schalter[] = {{"lesebestaetigung", &s.leseBest},
                                                      {"hoheWichtigkeit", &s.hoheWichtigkeit}};
    const QJsonObject o = doc.object();
    // Keys that are absent keep their defaults: empty text, no attachments and false switches.
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString schluessel = it.key();
        const QJsonValue wert = it.value();
        bool bekannt = false;
        for (const auto& [name, ziel] : texte) {
            if (schluessel == QLatin1String(name)) {
                if (!wert.isString())
                    return std::nullopt;
                *ziel = wert.toString();
                bekannt = true;
            }
        }
        for (const auto& [name, ziel] : schalter) {
            if (schluessel == QLatin1String(name)) {
                if (!wert.isBool())
                    return std::nullopt;
                *ziel = wert.toBool();
                bekannt = true;
            }
        }
        if (schluessel == QLatin1String("anlagen")) {
            if (!wert.isArray())
                return std::nullopt;
            // A single non-string entry rejects the whole file, not only that attachment.
            for (const QJsonValue& a : wert.toArray()) {
                if (!a.isString())
                    return std::nullopt;
                s.anlagen << a.toString();
            }
            bekannt = true;
        }
        if (!bekannt)
            return std::nullopt;
    }
    return s;
}

QString WiederhergestellterText(const Schreibstand& s, bool leseBestVorgabe)
{
    QStringList angaben;
    // Values are trimmed and blank ones add no line. For example, a cc of " x@y " gives "CC: x@y".
    auto angabe = [&](const QString& name, const QString& wert) {
        if (!wert.trimmed().isEmpty())
            angaben << name + wert.trimmed();
    };
    angabe(QStringLiteral("CC: "), s.cc);
    angabe(QStringLiteral("Bcc: "), s.bcc);
    // An empty attachment list joins to an empty string, so no "Anlagen" line appears.
    angabe(QStringLiteral("Anlagen: "), s.anlagen.join(QStringLiteral(";  ")));
    angabe(QStringLiteral("Von: "), s.absender);
    // The read-receipt line appears only when it differs from the account preset. With the preset
    // on and the mail's box off, it reads "nein".
    if (s.leseBest != leseBestVorgabe)
        angaben << (s.leseBest ? QStringLiteral("Lesebestätigung anfordern: ja")
                               : QStringLiteral("Lesebestätigung anfordern: nein"));
    if (s.hoheWichtigkeit)
        angaben << QStringLiteral("Mit hoher Wichtigkeit: ja");
    const QString text = ZeilenumbruecheCrLf(s.text);
    // With nothing to add, the draft body is just the text, with no marker line.
    if (angaben.isEmpty())
        return text;
    return text + crlf + crlf + QStringLiteral("-----Weitere Angaben der wiederhergestellten Mail-----") + crlf +
           angaben.join(crlf);
}

QString WiederherstellungAufbewahren(const QString& appPfad)
{
    const QString datei = WiederherstellungsDatei(appPfad);
    if (!DateiVorhanden(datei))
        return {};
    // Never over another kept file, not even one that appears meanwhile.
    for (int versuch = 0; versuch < 100; ++versuch) {
        const QString ziel =
            FreierDateiname(appPfad + QStringLiteral("mail_") + Zeitstempel(plattform().Jetzt()) + QStringLiteral(".wdh"));
        if (DateiVerschieben(datei, ziel))
            return ziel;
        if (!DateiVorhanden(datei))
            return {};
    }
    // After 100 failed moves the caller gets the file's own path, which AufbewahrtText reports as
    // the place where the mail remains.
    return datei;  // it could not be moved: then nothing can be written in its place either
}

void WiederherstellungUebernehmen(const Programmwerte& w)
{
    const QString datei = WiederherstellungsDatei(w.AppPfad);
    const std::optional<QByteArray> inhalt = DateiInhalt(datei);
    if (!inhalt)
        return;
    // A file that cannot be read gives nullopt here. Only a readable, empty mail is removed
    // without a message.
    const std::optional<Schreibstand> s = SchreibstandLesen(*inhalt);
    if (s && s->leer()) {
        DateiEntfernen(datei);
        return;
    }
    const QString anfang =
        QStringLiteral("Eine Mail, die beim letzten Beenden von Brivolta noch nicht gesendet war, ");
    if (!s) {
        plattform().Meldung(anfang + QStringLiteral("konnte nicht vollständig gelesen werden.\r\n") +
                            AufbewahrtText(WiederherstellungAufbewahren(w.AppPfad)));
        return;
    }
    // The draft name is the time stamp plus ".eml" in the drafts folder, made free by
    // FreierDateiname.
    const QString entwurf =
        FreierDateiname(w.EntwuerfePfad + Zeitstempel(plattform().Jetzt()) + QStringLiteral(".eml"));
    const bool leseBestVorgabe = JaWert(w.Kontodaten[Konto::LeseBestAnfordern]);
    // The recovery file is removed only after the draft was written. If writing fails, the file is
    // moved aside instead.
    if (!DateiErsetzen(entwurf, EntwurfInhalt(s->an, s->betreff, WiederhergestellterText(*s, leseBestVorgabe)))) {
        plattform().Meldung(anfang + QStringLiteral("konnte nicht als Entwurf gespeichert werden.\r\n") +
                            AufbewahrtText(WiederherstellungAufbewahren(w.AppPfad)));
        return;
    }
    DateiEntfernen(datei);
    plattform().Meldung(QStringLiteral("Brivolta wurde zuletzt beendet, während eine Mail geschrieben wurde.\r\n"
                                       "Die Mail wurde als Entwurf im Ordner \\Entwürfe gespeichert (") +
                        QFileInfo(entwurf).fileName() + QStringLiteral(")."));
}

QString AufbewahrtText(const QString& datei)
{
    // An empty path means there was no file to keep.
    if (datei.isEmpty())
        return QStringLiteral("Sie konnte nicht gesichert werden.");
    return QStringLiteral("Sie bleibt in der Datei ") + DateinameAnzeige(datei) + QStringLiteral(" erhalten.");
}

// The QObject parent is the form, and the timer is a child of this object. Every field signal goes
// through aenderung, which counts a change only while the form reports the writing state.
Wiederherstellung::Wiederherstellung(Form1& fenster) : QObject(&fenster), f(fenster), timer(new QTimer(this))
{
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &Wiederherstellung::Nachholen);
    auto aenderung = [this] {
        if (f.Schreibzustand())
            Geaendert();
    };
    for (int i = 1; i <= 4; ++i)
        connect(f.TxtZeile[i], &QLineEdit::textChanged, this, aenderung);
    connect(f.TxtKoerper, &QPlainTextEdit::textChanged, this, aenderung);
    connect(f.LstAttachments->model(), &QAbstractItemModel::rowsInserted, this, aenderung);
    connect(f.LstAttachments->model(), &QAbstractItemModel::rowsRemoved, this, aenderung);
    connect(f.LstVon, &QListWidget::currentRowChanged, this, aenderung);
    connect(f.ChkLeseBest, &QCheckBox::toggled, this, aenderung);
    connect(f.ChkPriority, &QCheckBox::toggled, this, aenderung);
}

void Wiederherstellung::Geaendert()
{
    offen = true;
    // Not restarted by every key: while the user types on, the text is still saved in time.
    if (!timer->isActive())
        timer->start(SicherungsAbstand);
}

void Wiederherstellung::Sichern()
{
    // Stopping the timer and clearing the pending flag first keeps a later timeout from writing
    // the same state again.
    timer->stop();
    offen = false;
    const Schreibstand s = SchreibstandAusFenster(f);
    const QString datei = WiederherstellungsDatei(f.w.AppPfad);
    if (s.leer()) {
        DateiEntfernen(datei);
        return;
    }
    // A file that cannot be written leaves the one before it whole. The user hears of it once,
    // not at every pause in typing, and again only after it has worked in between.
    const QString fehler = DateiSchreiben(datei, SchreibstandKodieren(s), Dateiart::NurBesitzer);
    // A success resets gemeldet, so the next failure is reported again.
    if (fehler.isEmpty()) {
        gemeldet = false;
    } else if (!gemeldet) {
        gemeldet = true;
        plattform().Meldung(fehler + QStringLiteral("\r\nIhr Text steht weiterhin im Fenster, ist aber nicht "
                                                    "gegen einen Absturz gesichert."),
                            {}, &f);
    }
}

void Wiederherstellung::Beginnen()
{
    // Writing pending changes first makes the file that is kept aside hold the earlier mail's
    // latest text.
    Nachholen();
    // What the file holds now belongs to a mail that was neither sent, nor saved as a draft,
    // nor discarded: it is kept aside before the new mail is written there.
    if (!DateiVorhanden(WiederherstellungsDatei(f.w.AppPfad)))
        return;
    plattform().Meldung(QStringLiteral("Die zuvor geschriebene Mail wurde weder gesendet noch als Entwurf gespeichert.\r\n") +
                            AufbewahrtText(WiederherstellungAufbewahren(f.w.AppPfad)),
                        {}, &f);
}

QString Wiederherstellung::Aufbewahren()
{
    // The pending save comes first so the moved file holds every change.
    Nachholen();
    return WiederherstellungAufbewahren(f.w.AppPfad);
}

void Wiederherstellung::Nachholen()
{
    if (offen)
        Sichern();
}

void Wiederherstellung::Entfernen()
{
    // The timer stops before the file goes, so a pending save cannot write it back afterwards.
    timer->stop();
    offen = false;
    DateiEntfernen(WiederherstellungsDatei(f.w.AppPfad));
}
