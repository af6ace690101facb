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
    const QJsonObject o = doc.object();
    Schreibstand s;
    s.an = o.value(QStringLiteral("an")).toString();
    s.cc = o.value(QStringLiteral("cc")).toString();
    s.bcc = o.value(QStringLiteral("bcc")).toString();
    s.betreff = o.value(QStringLiteral("betreff")).toString();
    s.text = o.value(QStringLiteral("text")).toString();
    for (const QJsonValue& a : o.value(QStringLiteral("anlagen")).toArray())
        s.anlagen << a.toString();
    s.absender = o.value(QStringLiteral("absender")).toString();
    s.leseBest = o.value(QStringLiteral("lesebestaetigung")).toBool();
    s.hoheWichtigkeit = o.value(QStringLiteral("hoheWichtigkeit")).toBool();
    return s;
}

QString WiederhergestellterText(const Schreibstand& s, bool leseBestVorgabe)
{
    QStringList angaben;
    auto angabe = [&](const QString& name, const QString& wert) {
        if (!wert.trimmed().isEmpty())
            angaben << name + wert.trimmed();
    };
    angabe(QStringLiteral("CC: "), s.cc);
    angabe(QStringLiteral("Bcc: "), s.bcc);
    angabe(QStringLiteral("Anlagen: "), s.anlagen.join(QStringLiteral(";  ")));
    angabe(QStringLiteral("Von: "), s.absender);
    if (s.leseBest != leseBestVorgabe)
        angaben << (s.leseBest ? QStringLiteral("Lesebestätigung anfordern: ja")
                               : QStringLiteral("Lesebestätigung anfordern: nein"));
    if (s.hoheWichtigkeit)
        angaben << QStringLiteral("Mit hoher Wichtigkeit: ja");
    const QString text = ZeilenumbruecheCrLf(s.text);
    if (angaben.isEmpty())
        return text;
    return text + crlf + crlf + QStringLiteral("-----Weitere Angaben der wiederhergestellten Mail-----") + crlf +
           angaben.join(crlf);
}

void WiederherstellungUebernehmen(const Programmwerte& w)
{
    const QString datei = WiederherstellungsDatei(w.AppPfad);
    const std::optional<QByteArray> inhalt = DateiInhalt(datei);
    if (!inhalt)
        return;
    const std::optional<Schreibstand> s = SchreibstandLesen(*inhalt);
    if (s && s->leer()) {
        DateiEntfernen(datei);
        return;
    }
    const QString entwurf =
        FreierDateiname(w.EntwuerfePfad + Zeitstempel(plattform().Jetzt()) + QStringLiteral(".eml"));
    const bool leseBestVorgabe = JaWert(w.Kontodaten[Konto::LeseBestAnfordern]);
    if (!s || !DateiErsetzen(entwurf, EntwurfInhalt(s->an, s->betreff, WiederhergestellterText(*s, leseBestVorgabe)))) {
        plattform().Meldung(QStringLiteral("Eine Mail, die beim letzten Beenden von Brivolta noch nicht gesendet war, "
                                           "konnte nicht als Entwurf gespeichert werden.\r\n"
                                           "Sie bleibt in der Datei ") +
                            datei + QStringLiteral(" erhalten."));
        return;
    }
    DateiEntfernen(datei);
    plattform().Meldung(QStringLiteral("Brivolta wurde zuletzt beendet, während eine Mail geschrieben wurde.\r\n"
                                       "Die Mail wurde als Entwurf im Ordner \\Entwürfe gespeichert (") +
                        QFileInfo(entwurf).fileName() + QStringLiteral(")."));
}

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
    if (fehler.isEmpty()) {
        gemeldet = false;
    } else if (!gemeldet) {
        gemeldet = true;
        plattform().Meldung(fehler + QStringLiteral("\r\nIhr Text steht weiterhin im Fenster, ist aber nicht "
                                                    "gegen einen Absturz gesichert."),
                            {}, &f);
    }
}

void Wiederherstellung::Nachholen()
{
    if (offen)
        Sichern();
}

void Wiederherstellung::Entfernen()
{
    timer->stop();
    offen = false;
    DateiEntfernen(WiederherstellungsDatei(f.w.AppPfad));
}
