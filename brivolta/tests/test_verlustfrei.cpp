// Nothing the user wrote or was sent goes missing: every address of a recipient list in a head,
// reopened drafts and their lines, the recovery file of a mail being written, and mail files
// whose names are not UTF-8.
#include "adressen.h"
#include "dateien.h"
#include "kopf.h"
#include "mimenachricht.h"
#include "schreibfenster.h"
#include "testhilfen.h"
#include "wiederherstellung.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace schreibtest;

namespace {

// A received mail with the given head lines.
QByteArray mailMit(const QByteArray& kopfzeilen)
{
    return kopfzeilen + "Subject: Liste\r\nDate: Mon, 7 Dec 2026 09:00:00 +0100\r\n\r\nText\r\n";
}

QString adressen(QString text)
{
    AdressenAuslesen(text);
    return text;
}

// The raw bytes of the names in a folder.
QList<QByteArray> namenBytes(const QString& ordner)
{
    QList<QByteArray> namen;
    for (const QString& n : DateienImOrdner(ordner))
        namen << PfadBytes(n);
    return namen;
}

// Qt's own removal of the temporary folder cannot reach names that are not UTF-8.
void alleEntfernen(const QString& ordner)
{
    for (const QString& n : DateienImOrdner(ordner))
        DateiEntfernen(ordner + n);
}

void schreibenRoh(const QString& ordner, const QByteArray& name, const QByteArray& inhalt)
{
    QFile f;
    const QByteArray pfad = PfadBytes(ordner) + name;
    FILE* d = fopen(pfad.constData(), "wb");
    QVERIFY(d);
    QVERIFY(f.open(d, QIODevice::WriteOnly));
    f.write(inhalt);
    f.close();
    fclose(d);
}
}  // namespace

class TestVerlustfrei : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Every address of a head comes through wherever the program takes addresses from it: the
    // header area's values (through AdressenAuslesen, as reply, list reply and reopening take
    // them), and the sender piece of the folder index line.
    void adresslisten_data()
    {
        QTest::addColumn<QByteArray>("wert");
        QTest::addColumn<QString>("erwartet");
        QTest::addColumn<QString>("absenderstueck");  // the list line between date and subject
        QTest::newRow("Strichpunkte") << QByteArray("a@x.de;b@x.de;c@x.de") << "a@x.de b@x.de c@x.de "
                                      << "  a@x.de;b@x.de;c@x.de    ";
        QTest::newRow("gemischt") << QByteArray("juergen@example.de;zwei@example.de,drei@example.de")
                                  << "juergen@example.de zwei@example.de drei@example.de "
                                  << "  juergen@example.de;zwei@example.de,drei@example.de    ";
        QTest::newRow("Strichpunkt und Leerzeichen") << QByteArray("a@x.de; b@x.de") << "a@x.de b@x.de "
                                                     << "  a@x.de; b@x.de    ";
        QTest::newRow("Name mit Komma, dann Strichpunkt")
            << QByteArray("\"M\xc3\xbcller, J\xc3\xbcrgen\" <j@x.de>;b@x.de") << "j@x.de b@x.de "
            << QString::fromUtf8("   Müller, Jürgen  <j@x.de>;b@x.de    ");
        QTest::newRow("Leerzeichen") << QByteArray("a@x.de b@x.de") << "a@x.de b@x.de "
                                     << "  a@x.de b@x.de    ";
        QTest::newRow("Gruppe und danach") << QByteArray("Team: a@x.de, b@x.de;, c@x.de")
                                           << "a@x.de b@x.de c@x.de " << "  Team: a@x.de, b@x.de;, c@x.de    ";
        QTest::newRow("gefaltet") << QByteArray("Anna <a@x.de>,\r\n Bert <b@x.de>") << "a@x.de b@x.de "
                                  << "  Anna <a@x.de>, Bert <b@x.de>    ";
        QTest::newRow("kodierter Name") << QByteArray("=?utf-8?q?J=C3=B6rg?= <j@x.de>") << "j@x.de "
                                        << QString::fromUtf8("  Jörg    ");
        QTest::newRow("eine Adresse") << QByteArray("j@x.de") << "j@x.de " << "     ";
    }
    void adresslisten()
    {
        QFETCH(QByteArray, wert);
        QFETCH(QString, erwartet);
        QFETCH(QString, absenderstueck);
        const QByteArray mail = mailMit("From: " + wert + "\r\nTo: " + wert + "\r\nCc: " + wert + "\r\n");
        MimeNachricht m;
        QVERIFY(m.LadenDaten(mail));
        const MimeKopf k = m.Kopf();
        QCOMPARE(adressen(k.Absender()), erwartet);
        QCOMPARE(adressen(k.An()), erwartet);
        QCOMPARE(adressen(k.Cc()), erwartet);
        QCOMPARE(ListenzeileBilden("20261207_090000.eml", KopfwerteLesen(mail)),
                 "07.12." + absenderstueck + "Liste");
    }

    // A received mail "To: a; b": the header area shows both, and the list reply goes to both.
    void listenantwortAnAlle()
    {
        Schreibfenster t;
        Form1& f = *t.f;
        const QString name = "20261207_090000_1.eml";
        t.inst.anlegen("Posteingang/" + name, mailMit("From: Eva <eva@x.de>\r\nTo: a@x.de; b@x.de\r\n"));
        t.oeffnen(t.inst.werte.PosteingangPfad, name);
        QCOMPARE(f.TxtText(1), QString("a@x.de; b@x.de"));
        QTest::keyClick(f.TxtKoerper, Qt::Key_L);
        QVERIFY(f.Schreibzustand());
        QCOMPARE(f.TxtText(1), QString("a@x.de b@x.de "));
    }

    // A draft saved with a recipient list separated by ";" and "," comes back whole; its file
    // and its line go. Escape and Nein then leave no line without its mail behind.
    void entwurfMitAdressliste()
    {
        Schreibfenster t;
        Form1& f = *t.f;
        const QString entwuerfe = t.inst.werte.EntwuerfePfad;
        t.ablegen(treffenMail, entwuerfe);  // a second draft, so that the list keeps a line
        t.neueMail({.an = "juergen@example.de;zwei@example.de,drei@example.de", .betreff = "Liste", .text = "Text"});
        t.verlassen(QMessageBox::Yes);
        const QString entwurf = "20261212_103000.eml";
        QCOMPARE(dateien(entwuerfe), QStringList({treffenMail, entwurf}));

        t.sp.leeren();
        t.oeffnen(entwuerfe, entwurf);
        QVERIFY(f.Schreibzustand());
        QCOMPARE(f.TxtText(1), QString("juergen@example.de zwei@example.de drei@example.de "));
        QCOMPARE(dateien(entwuerfe), QStringList{treffenMail});
        QCOMPARE(f.ablage.Dateinamen, QStringList{treffenMail});
        QCOMPARE(listenTexte(f.LstMails).size(), 1);
        QCOMPARE(f.ablage.StatusText, QString("Entwürfe eine Nachricht"));

        t.verlassen(QMessageBox::No);
        QTRY_VERIFY(f.LstMails->hasFocus());
        QCOMPARE(f.LstMails->count(), 1);
        QTest::keyClick(f.LstMails, Qt::Key_Return);  // the remaining draft opens
        QCOMPARE(t.sp.meldungen(), QStringList{entwurfFrage});
        QVERIFY(f.Schreibzustand());
    }

    // The only draft reopened and discarded: the list shows the empty folder, not a dead line.
    void einzigerEntwurfVerworfen()
    {
        Schreibfenster t;
        Form1& f = *t.f;
        t.neueMail({.an = "a@x.de"});
        t.verlassen(QMessageBox::Yes);
        t.oeffnen(t.inst.werte.EntwuerfePfad, "20261212_103000.eml");
        QVERIFY(dateien(t.inst.werte.EntwuerfePfad).isEmpty());
        t.verlassen(QMessageBox::No);
        QTRY_VERIFY(f.LstMails->hasFocus());
        QCOMPARE(listenTexte(f.LstMails), QStringList{"Der Ordner Entwürfe ist leer!"});
    }

    // When the To field would not hold every address that the draft file's "From: " line
    // holds, the draft stays where it is.
    void entwurfBleibtBeiVerlust()
    {
        Schreibfenster t;
        Form1& f = *t.f;
        const QString name = "20261201_080000.eml";
        // "From:" without the space: the folder index and the check do not read it as the line
        t.inst.anlegen("Entwürfe/" + name, "Entwurf der Mail\r\nFrom:a@x.de;b@x.de\r\nTo:a@x.de;b@x.de\r\n"
                                           "Subject: s\r\n\r\n\r\n\r\nText\r\n");
        t.oeffnen(t.inst.werte.EntwuerfePfad, name);
        QVERIFY(f.Schreibzustand());
        QCOMPARE(dateien(t.inst.werte.EntwuerfePfad), QStringList{name});
    }

    // While writing, what the header area holds reaches the recovery file shortly after each
    // change, readable by the owner only; sending (test_senden), Ja and Nein to the draft
    // question remove it; an empty mail leaves none.
    void wiederherstellungsdatei_data()
    {
        QTest::addColumn<int>("antwort");
        QTest::newRow("Entwurf gespeichert") << int(QMessageBox::Yes);
        QTest::newRow("verworfen") << int(QMessageBox::No);
    }
    void wiederherstellungsdatei()
    {
        QFETCH(int, antwort);
        Schreibfenster t;
        Form1& f = *t.f;
        f.Sicherung->SicherungsAbstand = 50;
        const QString datei = WiederherstellungsDatei(t.inst.werte.AppPfad);
        t.neueMail();
        QVERIFY(!QFile::exists(datei));  // nothing in it yet
        QTest::keyClicks(f.TxtZeile[1], "anna@example.de");
        f.TxtSetzen(2, "cc@example.de");
        f.TxtSetzen(4, "Betreff");
        f.TxtKoerper->setFocus();
        QTest::keyClicks(f.TxtKoerper, "Erster Absatz");
        f.LstAttachments->addItem("/tmp/bild.jpg");
        f.ChkPriority->setChecked(true);
        std::optional<Schreibstand> s;
        QTRY_VERIFY_WITH_TIMEOUT((s = SchreibstandLesen(DateiInhalt(datei).value_or(QByteArray())))
                                     && s->text == "Erster Absatz" && s->hoheWichtigkeit, 20000);
        QCOMPARE(s->an, QString("anna@example.de"));
        QCOMPARE(s->cc, QString("cc@example.de"));
        QCOMPARE(s->betreff, QString("Betreff"));
        QCOMPARE(s->anlagen, QStringList{"/tmp/bild.jpg"});
        QCOMPARE(QFileInfo(datei).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                                   QFile::WriteOther),
                 QFileDevice::Permissions());

        // the last key is saved while the draft question waits; the answer removes the file
        f.Sicherung->SicherungsAbstand = 600000;
        QTest::keyClicks(f.TxtKoerper, " Ende");
        t.sp.beiDialog = [&](const Aufruf&) {
            QCOMPARE(SchreibstandLesen(*DateiInhalt(datei))->text, QString("Erster Absatz Ende"));
        };
        t.verlassen(QMessageBox::StandardButton(antwort));
        QVERIFY(!QFile::exists(datei));
        QCOMPARE(dateien(t.inst.werte.EntwuerfePfad).size(), antwort == QMessageBox::Yes ? 1 : 0);

        // a reopened draft is in the recovery file before its own file goes
        if (antwort == QMessageBox::Yes) {
            t.oeffnen(t.inst.werte.EntwuerfePfad, "20261212_103000.eml");
            QVERIFY(dateien(t.inst.werte.EntwuerfePfad).isEmpty());
            QCOMPARE(SchreibstandLesen(*DateiInhalt(datei))->an, QString("anna@example.de "));
        }
    }

    // At the next start a recovery file becomes an ordinary draft of its own name, and the user
    // is told once; what the draft file has no line for is kept below the text. An empty one
    // only goes; nothing is ever sent.
    void wiederherstellungBeimStart()
    {
        Testinstallation inst;
        SkriptPlattform sp;
        inst.werte.MailMKDLaden(inst.werte.MailMkd);
        const QString datei = WiederherstellungsDatei(inst.werte.AppPfad);
        inst.anlegen("Entwürfe/20261212_103000.eml", "schon da");
        Schreibstand s;
        s.an = "anna@example.de; bert@example.de";
        s.bcc = "geheim@example.de";
        s.betreff = "Grüße";
        s.text = "Zeile 1\nZeile 2";
        s.anlagen = QStringList{"/tmp/a.pdf", "b.txt"};
        s.hoheWichtigkeit = true;
        s.leseBest = true;  // the account asks for none
        QVERIFY(DateiErsetzen(datei, SchreibstandKodieren(s), true));

        WiederherstellungUebernehmen(inst.werte);
        QCOMPARE(sp.meldungen(), QStringList{"Brivolta wurde zuletzt beendet, während eine Mail geschrieben wurde.\r\n"
                                             "Die Mail wurde als Entwurf im Ordner \\Entwürfe gespeichert "
                                             "(20261212_103000_2.eml)."});
        QVERIFY(!QFile::exists(datei));
        QCOMPARE(dateiBytes(inst.werte.EntwuerfePfad + "20261212_103000_2.eml"),
                 QByteArray("Entwurf der Mail\r\n"
                            "From: anna@example.de; bert@example.de\r\n"
                            "To: anna@example.de; bert@example.de\r\n"
                            "Subject: Grüße\r\n\r\n\r\n\r\n"
                            "Zeile 1\r\nZeile 2\r\n\r\n"
                            "-----Weitere Angaben der wiederhergestellten Mail-----\r\n"
                            "Bcc: geheim@example.de\r\n"
                            "Anlagen: /tmp/a.pdf;  b.txt\r\n"
                            "Lesebestätigung anfordern: ja\r\n"
                            "Mit hoher Wichtigkeit: ja\r\n"));
        QCOMPARE(dateiBytes(inst.werte.EntwuerfePfad + "20261212_103000.eml"), QByteArray("schon da"));
        QVERIFY(sp.von("Start").isEmpty());

        // once only: the next start finds nothing
        sp.leeren();
        WiederherstellungUebernehmen(inst.werte);
        QVERIFY(sp.aufrufe().isEmpty());

        // an empty mail leaves no draft and says nothing
        QVERIFY(DateiErsetzen(datei, SchreibstandKodieren(Schreibstand()), true));
        WiederherstellungUebernehmen(inst.werte);
        QVERIFY(sp.aufrufe().isEmpty());
        QVERIFY(!QFile::exists(datei));
        QCOMPARE(dateien(inst.werte.EntwuerfePfad).size(), 2);

        // a drafts folder that cannot be written: the file is kept under a name of its own, the
        // user is told where, once, and a new mail never takes it over
        const QByteArray gesichert = SchreibstandKodieren(s);
        QVERIFY(DateiErsetzen(datei, gesichert, true));
        QDir().rename(inst.werte.EntwuerfePfad, inst.pfad("weg"));
        inst.anlegen("Entwürfe", "kein Ordner");
        WiederherstellungUebernehmen(inst.werte);
        const QString aufbewahrt = inst.pfad("mail_20261212_103000.wdh");
        QCOMPARE(sp.meldungen(), QStringList{"Eine Mail, die beim letzten Beenden von Brivolta noch nicht gesendet "
                                             "war, konnte nicht als Entwurf gespeichert werden.\r\n"
                                             "Sie bleibt in der Datei " + aufbewahrt + " erhalten."});
        QCOMPARE(dateiBytes(aufbewahrt), gesichert);
        QVERIFY(!QFile::exists(datei));
        sp.leeren();
        WiederherstellungUebernehmen(inst.werte);
        QVERIFY(sp.aufrufe().isEmpty());
        {
            Form1 f(inst.werte);
            f.MDNeueMail_Click();
            f.Sicherung->Sichern();
            f.TxtSetzen(5, "Neue Mail");
            f.Sicherung->Sichern();
        }
        QCOMPARE(dateiBytes(aufbewahrt), gesichert);
        QCOMPARE(SchreibstandLesen(dateiBytes(datei))->text, QString("Neue Mail"));
    }

    // A recovery file that cannot be read whole (a key the reader does not know, a value of
    // another type) is never deleted nor made into a draft with parts missing: it is kept under
    // a name of its own and the user is told once.
    void wiederherstellungNichtGanzLesbar_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::newRow("Text als Liste") << QByteArray(R"({"an":"anna@example.de","betreff":"Hallo","text":["Zeile 1","Zeile 2"]})");
        QTest::newRow("unbekannter Schlüssel") << QByteArray(R"({"an":"anna@example.de","signatur":"Gruß Anna"})");
        QTest::newRow("Anlage als Zahl") << QByteArray(R"({"text":"Hallo","anlagen":["a.pdf",7]})");
        QTest::newRow("Schalter als Text") << QByteArray(R"({"text":"Hallo","lesebestaetigung":"ja"})");
        QTest::newRow("kein JSON") << QByteArray("{\"text\":\"abgeschnit");
    }
    void wiederherstellungNichtGanzLesbar()
    {
        QFETCH(QByteArray, inhalt);
        QVERIFY(!SchreibstandLesen(inhalt));
        Testinstallation inst;
        SkriptPlattform sp;
        inst.werte.MailMKDLaden(inst.werte.MailMkd);
        inst.anlegen("mail.wdh", inhalt);
        WiederherstellungUebernehmen(inst.werte);
        const QString aufbewahrt = inst.pfad("mail_20261212_103000.wdh");
        QCOMPARE(sp.meldungen(), QStringList{"Eine Mail, die beim letzten Beenden von Brivolta noch nicht gesendet "
                                             "war, konnte nicht vollständig gelesen werden.\r\n"
                                             "Sie bleibt in der Datei " + aufbewahrt + " erhalten."});
        QCOMPARE(dateiBytes(aufbewahrt), inhalt);
        QVERIFY(dateien(inst.werte.EntwuerfePfad).isEmpty());
        sp.leeren();
        WiederherstellungUebernehmen(inst.werte);
        QVERIFY(sp.aufrufe().isEmpty());
        QCOMPARE(dateiBytes(aufbewahrt), inhalt);
    }

    // A draft that cannot be saved: the mail stays open with its text, and the next new mail
    // (here from the address) keeps it aside under a name of its own instead of deleting it.
    void entwurfNichtGespeichertNeueMail()
    {
        Schreibfenster t;
        Form1& f = *t.f;
        QDir().rename(t.inst.werte.EntwuerfePfad, t.inst.pfad("weg"));
        t.inst.anlegen("Entwürfe", "kein Ordner");
        t.neueMail({.an = "anna@example.de", .betreff = "Wichtig", .text = "Der einzige Text"});
        t.verlassen(QMessageBox::Yes);
        QCOMPARE(t.sp.meldungen().size(), 2);
        QCOMPARE(t.sp.meldungen().at(0), entwurfFrage);
        QVERIFY(t.sp.meldungen().at(1).startsWith("Der Entwurf konnte nicht gespeichert werden!\r\n"));
        QVERIFY(f.Schreibzustand());
        QCOMPARE(f.TxtText(5), QString("Der einzige Text"));
        t.sp.leeren();
        f.Txt_DblClick(1);  // on the address: a new mail
        QVERIFY(f.Schreibzustand());
        const QString aufbewahrt = t.inst.pfad("mail_20261212_103000.wdh");
        QCOMPARE(t.sp.meldungen(), QStringList{"Die zuvor geschriebene Mail wurde weder gesendet noch als Entwurf "
                                               "gespeichert.\r\nSie bleibt in der Datei " + aufbewahrt + " erhalten."});
        const std::optional<Schreibstand> s = SchreibstandLesen(dateiBytes(aufbewahrt));
        QVERIFY(s);
        QCOMPARE(s->text, QString("Der einzige Text"));
        QCOMPARE(s->betreff, QString("Wichtig"));
        t.sp.leeren();
        // a new mail never runs over one being written: that one is kept too
        f.TxtSetzen(1, "bert@example.de");
        f.TxtSetzen(5, "Zweiter Text");
        f.Txt_DblClick(1);  // on the address: a new mail
        const QString zweite = t.inst.pfad("mail_20261212_103000_2.wdh");
        QCOMPARE(t.sp.meldungen(), QStringList{"Die zuvor geschriebene Mail wurde weder gesendet noch als Entwurf "
                                               "gespeichert.\r\nSie bleibt in der Datei " + zweite + " erhalten."});
        QCOMPARE(SchreibstandLesen(dateiBytes(zweite))->text, QString("Zweiter Text"));
        QCOMPARE(SchreibstandLesen(dateiBytes(aufbewahrt))->text, QString("Der einzige Text"));
    }

    // A mail file whose name is Windows-1252, not UTF-8: listed, opened, deleted by Del into
    // the deleted-mails folder, by Shift+Del and by "Alle Mails löschen" like any other.
    void nameNichtUtf8_data()
    {
        QTest::addColumn<QString>("wie");
        QTest::newRow("Entf") << "Entf";
        QTest::newRow("Umschalt+Entf") << "Umschalt";
        QTest::newRow("alle") << "alle";
    }
    void nameNichtUtf8()
    {
        QFETCH(QString, wie);
        Schreibfenster t;
        Form1& f = *t.f;
        const QString ein = t.inst.werte.PosteingangPfad;
        const QByteArray name("M\xe4rz.eml");
        schreibenRoh(ein, name, mailMit("From: Eva <eva@x.de>\r\nTo: a@x.de\r\n"));
        f.OrdnerOeffnen(ein);
        QCOMPARE(f.LstMails->count(), 1);
        QCOMPARE(PfadBytes(f.ablage.Dateinamen.value(0)), name);

        f.LstMails->show();
        f.LstMails->setFocus();
        f.LstMails->setCurrentRow(0);
        QTest::keyClick(f.LstMails, Qt::Key_Return);
        QVERIFY(t.sp.meldungen().isEmpty());
        QCOMPARE(f.TxtText(4), QString("Liste"));
        QTest::keyClick(f.TxtKoerper, Qt::Key_I);  // the header information reads the file too
        QVERIFY(f.TxtText(5).contains("To: a@x.de"));
        QTest::keyClick(f.TxtKoerper, Qt::Key_Escape);
        QTest::keyClick(f.TxtKoerper, Qt::Key_Escape);
        QTRY_VERIFY(f.LstMails->hasFocus());
        f.LstMails->setCurrentRow(0);

        if (wie == "alle") {
            QTest::keyClick(f.LstMails, Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(t.sp.meldungen(), QStringList{"alle Mails sind markiert! Anzahl 1"});
            t.sp.antworten << QMessageBox::Yes;
            QTest::keyClick(f.LstMails, Qt::Key_Delete);
        } else {
            QTest::keyClick(f.LstMails, Qt::Key_Delete, wie == "Umschalt" ? Qt::ShiftModifier : Qt::NoModifier);
        }
        QVERIFY(namenBytes(ein).isEmpty());
        QCOMPARE(namenBytes(t.inst.werte.GeloeschtePfad), wie == "Entf" ? QList<QByteArray>{name} : QList<QByteArray>{});
        QCOMPARE(listenTexte(f.LstMails), QStringList{"Der Ordner Posteingang ist leer!"});
        alleEntfernen(t.inst.werte.GeloeschtePfad);
    }

    // In the attachments folder such a name is shown as the user reads it and opened by its
    // own bytes.
    void anlagenordnerNichtUtf8()
    {
        Schreibfenster t;
        Form1& f = *t.f;
        schreibenRoh(t.inst.werte.AnlagenPfad, "Pr\xfc" "fung.txt", "Inhalt");
        f.OrdnerOeffnen(t.inst.werte.AnlagenPfad);
        QCOMPARE(listenTexte(f.LstMails), QStringList{"Prüfung.txt"});
        f.LstMails->setFocus();
        f.LstMails->setCurrentRow(0);
        QTest::keyClick(f.LstMails, Qt::Key_Return);
        const QList<Aufruf> geoeffnet = t.sp.von("Oeffnen");
        QCOMPARE(geoeffnet.size(), 1);
        const QUrl adresse(geoeffnet.first().text);
        QCOMPARE(adresse.scheme(), QString("file"));
        QCOMPARE(QByteArray::fromPercentEncoding(adresse.path(QUrl::FullyEncoded).toLatin1()),
                 PfadBytes(t.inst.werte.AnlagenPfad) + "Pr\xfc" "fung.txt");
        alleEntfernen(t.inst.werte.AnlagenPfad);
    }
};

QTEST_MAIN(TestVerlustfrei)
#include "test_verlustfrei.moc"
