// Sending from the main window against a real exim on 127.0.0.1: one send per address triple,
// the result boxes and the copies, sender identities and options, refused recipients and a
// refused login, and the automatic read receipt.
#include "mimenachricht.h"
#include "schreibfenster.h"
#include "testkonto.h"
#include "testserver.h"
#include "wiederherstellung.h"

#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace schreibtest;
using testserver::EximServer;

namespace {
const QString erfolg =
    QStringLiteral("Mailversand erfolgreich!\r\nSoll die Mail im Ordner \\Gesendete Mails gespeichert werden?");
const QString keinEmpfaenger = QStringLiteral(
    "Es wurde keine, eine ungültige oder in der \r\nOrganisation unbekannte Empfängeradresse angegeben!");

// The head of a delivered mail as the client submitted it (LF line ends).
QByteArray kopf(const QByteArray& mail)
{
    const QByteArray m = EximServer::asSubmitted(mail);
    return m.left(m.indexOf("\n\n") + 1);
}

MimeNachricht gelesen(const QByteArray& mail)
{
    MimeNachricht m;
    if (!m.LadenDaten(EximServer::asSubmitted(mail)))
        qWarning("Mail nicht lesbar");
    return m;
}

// The delivered mail whose envelope names `empfaenger`; empty when there is none.
QByteArray fuer(const QList<QByteArray>& mails, const QString& empfaenger)
{
    for (const QByteArray& m : mails)
        if (EximServer::envelopeTo(m).contains(empfaenger))
            return m;
    return {};
}
}  // namespace

class TestSenden : public QObject {
    Q_OBJECT

    EximServer server;

    // The Hauptkonto on the test server.
    QStringList konto() const
    {
        return testserver::smtpKonto(Testinstallation::StandardKonto(), server.submissionPort());
    }

    // How many mails exim took in so far (it logs each one before it answers the client).
    int angenommen() const { return int(server.log().count(QLatin1String(" <= "))); }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY2(server.start(), qPrintable(server.error()));
    }

    void init() { server.clearReceived(); }

    // Two To addresses and one CC address: two sends, two boxes; No after the first deletes
    // its copy, Yes after the second keeps it. A copy of an earlier send in the same second
    // stays untouched.
    void zweiAnEinCc()
    {
        Schreibfenster t(konto());
        Form1& f = *t.f;
        const QString frueher = t.inst.werte.GesendetePfad + "20261212_103000.eml";
        dateiSchreiben(frueher, "frühere Kopie");
        t.neueMail({.an = "anna@example.org; Bert Beispiel <bert@example.org>",
                    .cc = "carl@example.org",
                    .betreff = "Zwei Sendungen",
                    .text = "Hallo,\n.\nzweite Zeile\n.\n.\nEnde\n."});
        bool knopfWaehrendVersand = false;
        t.sp.beiDialog = [&](const Aufruf&) { knopfWaehrendVersand |= f.CmdMoment->isVisible(); };
        // the window goes on handling its events while the server is spoken to
        bool besetztGesehen = false;
        QTimer waechter;
        connect(&waechter, &QTimer::timeout, this, [&] {
            besetztGesehen |= f.CmdMoment->isVisible() && f.CmdMoment->text() == "Mailversand läuft..." &&
                              f.windowTitle().isEmpty();
        });
        waechter.start(0);
        t.sp.antworten << QMessageBox::No << QMessageBox::Yes;
        f.MDSendeMail_Click();
        waechter.stop();

        QVERIFY(besetztGesehen);
        QCOMPARE(t.sp.meldungen(), QStringList({erfolg, erfolg}));
        for (const Aufruf& a : t.sp.von("Frage"))
            QCOMPARE(a.titel, QString("Info:"));
        QVERIFY(!knopfWaehrendVersand);
        QVERIFY(t.sp.von("Medien").size() >= 4);  // the waiting sound started and stopped per send
        QCOMPARE(dateien(t.inst.werte.GesendetePfad), QStringList({"20261212_103000.eml", "20261212_103000_2.eml"}));
        QCOMPARE(dateiBytes(frueher), QByteArray("frühere Kopie"));

        const QList<QByteArray> mails = server.waitForMails(3);
        QCOMPARE(mails.size(), 3);
        const QByteArray anAnna = fuer(mails, "anna@example.org");
        const QByteArray anCarl = fuer(mails, "carl@example.org");
        const QByteArray anBert = fuer(mails, "bert@example.org");
        QVERIFY(kopf(anAnna).contains("\nTo: anna@example.org\n"));
        QVERIFY(kopf(anAnna).contains("\nCc: carl@example.org\n"));
        QCOMPARE(EximServer::asSubmitted(anCarl), EximServer::asSubmitted(anAnna));  // one send, two recipients
        QVERIFY(kopf(anBert).contains("\nTo: bert@example.org\n"));
        QVERIFY(!kopf(anBert).contains("\nCc:"));
        // the kept copy is the second send
        QVERIFY(dateiBytes(t.inst.werte.GesendetePfad + "20261212_103000_2.eml").contains("To: bert@example.org"));
        // a line holding only "." arrives empty; one right after such a line, and one at the end,
        // stay; every send of the mail carries the same text
        QCOMPARE(gelesen(anBert).Inhalt().Text().replace("\r\n", "\n"),
                 QString("Hallo,\n\nzweite Zeile\n\n.\nEnde\n.\n"));
        QCOMPARE(gelesen(anBert).Inhalt().Text(), gelesen(anAnna).Inhalt().Text());
        QCOMPARE(gelesen(anBert).Kopf().Betreff(), QString("Zwei Sendungen"));

        // back to the message list of the folder where writing began
        QVERIFY(!f.Schreibzustand());
        QVERIFY(!f.schreiben.NeueMailOffen);
        QVERIFY(f.LstMails->isVisible());
        QTRY_VERIFY(f.LstMails->hasFocus());
        QVERIFY(!f.LstVon->isVisible());
        QVERIFY(!f.CmdMoment->isVisible());
        QCOMPARE(f.ablage.AktOrdnerPfad, t.inst.werte.PosteingangPfad);
        QVERIFY(f.schreiben.AnAdresse.isEmpty() && f.schreiben.CcAdresse.isEmpty() && f.schreiben.BccAdresse.isEmpty());
    }

    // The sender chosen in the list, Organization, the read-receipt request, the priority, an
    // attachment, and the Bcc address that gets the mail but appears in no header.
    void absenderUndOptionen_data()
    {
        QTest::addColumn<int>("eintrag");
        QTest::addColumn<bool>("leseBest");
        QTest::addColumn<bool>("wichtig");
        QTest::addColumn<QString>("von");
        QTest::newRow("eigene Adresse") << 0 << false << false << "Erika Muster <erika@example.de>";
        QTest::newRow("Ausweichadresse, Lesebestätigung")
            << 1 << true << false << "Erika Muster <erika.alt@example.de>";
        QTest::newRow("flüchtige Adresse, hohe Wichtigkeit")
            << 2 << false << true << "Flüchtige Erika <fluechtig@example.de>";
    }
    void absenderUndOptionen()
    {
        QFETCH(int, eintrag);
        QFETCH(bool, leseBest);
        QFETCH(bool, wichtig);
        QFETCH(QString, von);
        QTemporaryDir ordner;
        QByteArray daten;
        for (int i = 0; i < 70000; ++i)
            daten.append(char(i * 7 % 256));
        const QString anlage = ordner.filePath("Bericht März.bin");
        dateiSchreiben(anlage, daten);

        Schreibfenster t(konto());
        Form1& f = *t.f;
        t.neueMail({.an = "anna@example.org", .bcc = "geheim@example.org", .betreff = "Grüße", .text = "Text mit Ümlauten"});
        f.LstVon->setCurrentRow(eintrag);
        f.ChkLeseBest->setChecked(leseBest);
        f.ChkPriority->setChecked(wichtig);
        t.sp.eingaben << anlage;
        f.MDFügeAnlageBei_Click();
        QCOMPARE(f.LstAttachments->count(), 1);
        t.sp.antworten << QMessageBox::Yes;
        f.MDSendeMail_Click();
        QCOMPARE(t.sp.meldungen().last(), erfolg);

        const QList<QByteArray> mails = server.waitForMails(2);
        QCOMPARE(mails.size(), 2);
        const QByteArray mail = fuer(mails, "anna@example.org");
        QVERIFY(!fuer(mails, "geheim@example.org").isEmpty());
        const QByteArray k = kopf(mail);
        QVERIFY2(!k.contains("geheim") && !k.toLower().contains("\nbcc:"), k.constData());
        const MimeNachricht m = gelesen(mail);
        QCOMPARE(m.Kopf().Absender(), von);
        QVERIFY(k.contains("\nOrganization: Privat\n"));
        QCOMPARE(m.Kopf().LeseBestAnforderung().contains(von.section('<', 1).chopped(1)), leseBest);
        QCOMPARE(!m.Kopf().LeseBestAnforderung().isEmpty(), leseBest);
        QCOMPARE(k.contains("\nX-Priority: 1"), wichtig);
        QCOMPARE(m.Inhalt().Text().trimmed(), QString("Text mit Ümlauten"));
        QCOMPARE(m.Anlagen().Anzahl(), 1);
        QCOMPARE(m.Anlagen().Name(0), QString("Bericht März.bin"));
        QCOMPARE(m.Anlagen().Daten(0), daten);
        // the copy keeps the Bcc address out as well
        QVERIFY(!dateiBytes(t.inst.werte.GesendetePfad + "20261212_103000.eml").contains("geheim"));
    }

    // A recipient the server refuses: the replaced two-line text, the mail still being written
    // as it was, the focus in the To field, no copy; leaving it still asks for a draft.
    void empfaengerAbgelehnt()
    {
        Schreibfenster t(konto());
        Form1& f = *t.f;
        t.neueMail({.an = "reject@example.org", .betreff = "Betreff", .text = "Text"});
        f.TxtKoerper->setFocus();
        QTRY_VERIFY(f.TxtKoerper->hasFocus());
        const int vorher = angenommen();
        f.MDSendeMail_Click();
        QCOMPARE(t.sp.meldungen(), QStringList{keinEmpfaenger});
        QCOMPARE(t.sp.von("Frage").first().titel, QString("Info:"));
        QVERIFY(f.Schreibzustand());
        QCOMPARE(f.TxtText(1), QString("reject@example.org"));
        QCOMPARE(f.TxtText(5), QString("Text"));
        QTRY_VERIFY(f.TxtZeile[1]->hasFocus());
        QVERIFY(!f.schreiben.AnFeldFokus);
        QVERIFY(!f.CmdMoment->isVisible());
        QVERIFY(dateien(t.inst.werte.GesendetePfad).isEmpty());
        QCOMPARE(angenommen(), vorher);
        t.sp.leeren();
        t.verlassen(QMessageBox::No);
        QCOMPARE(t.sp.meldungen(), QStringList{entwurfFrage});
    }

    // A wrong password: the component's German text; nothing sent, the mail still being
    // written, the focus back where it was.
    void falschesPasswort()
    {
        QStringList k = konto();
        k[Konto::SmtpPasswort] = "falsch";
        Schreibfenster t(k);
        Form1& f = *t.f;
        t.neueMail({.an = "anna@example.org", .text = "Text"});
        f.TxtKoerper->setFocus();
        QTRY_VERIFY(f.TxtKoerper->hasFocus());
        const int vorher = angenommen();
        f.MDSendeMail_Click();
        QCOMPARE(t.sp.meldungen().size(), 1);
        QVERIFY2(t.sp.meldungen().first().startsWith("Die Anmeldung am SMTP-Server „127.0.0.1“ wurde abgelehnt."),
                 qPrintable(t.sp.meldungen().first()));
        QVERIFY(f.Schreibzustand());
        QCOMPARE(f.TxtText(1), QString("anna@example.org"));
        QTRY_VERIFY(f.TxtKoerper->hasFocus());
        QCOMPARE(angenommen(), vorher);
        QVERIFY(dateien(t.inst.werte.GesendetePfad).isEmpty());
    }

    // An unusable address beside good ones: nothing goes out, the message names the address
    // and its field, the fields stay as typed and the address stands selected in its field.
    // Mended, the mail goes out and its recovery file goes with it.
    void unbrauchbareAdresse_data()
    {
        QTest::addColumn<int>("feld");
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("feldname");
        QTest::newRow("CC ohne Domain") << 2 << "kaputt@" << "CC";
        QTest::newRow("Bcc mit zwei @") << 3 << "a@b@c.de" << "Bcc";
        QTest::newRow("An ohne Namen") << 1 << "@x.de" << "An";
    }
    void unbrauchbareAdresse()
    {
        QFETCH(int, feld);
        QFETCH(QString, adresse);
        QFETCH(QString, feldname);
        Schreibfenster t(konto());
        Form1& f = *t.f;
        t.neueMail();
        const QString gut = feld == 1 ? "ok1@example.org; " : "ok2@example.org";
        f.TxtSetzen(1, feld == 1 ? gut + "Name <" + adresse + ">" : gut);
        if (feld != 1)
            f.TxtSetzen(feld, "erst@example.org, " + adresse);
        f.TxtSetzen(4, "Betreff");
        f.TxtSetzen(5, "Text");
        const QStringList vorher{f.TxtText(1), f.TxtText(2), f.TxtText(3)};
        const int angenommenVorher = angenommen();
        f.MDSendeMail_Click();
        QCOMPARE(t.sp.meldungen(), QStringList{"Die Adresse „" + adresse + "“ im Feld " + feldname +
                                               " ist keine gültige Mailadresse.\r\n"
                                               "Die Mail wurde nicht gesendet. Bitte korrigieren Sie die Adresse."});
        QVERIFY(f.Schreibzustand());
        QVERIFY(f.schreiben.NeueMailOffen);
        QCOMPARE(QStringList({f.TxtText(1), f.TxtText(2), f.TxtText(3)}), vorher);
        QTRY_VERIFY(f.TxtZeile[feld]->hasFocus());
        QCOMPARE(f.TxtZeile[feld]->selectedText(), adresse);
        QVERIFY(dateien(t.inst.werte.GesendetePfad).isEmpty());
        QCOMPARE(angenommen(), angenommenVorher);
        QVERIFY(server.receivedMails().isEmpty());

        f.Sicherung->Sichern();
        QVERIFY(QFile::exists(WiederherstellungsDatei(t.inst.werte.AppPfad)));
        f.TxtSetzen(feld, feld == 1 ? "ok1@example.org" : "");
        t.sp.leeren();
        t.sp.antworten << QMessageBox::Yes;
        f.MDSendeMail_Click();
        QCOMPARE(t.sp.meldungen(), QStringList{erfolg});
        QCOMPARE(server.waitForMails(1).size(), 1);
        QVERIFY(!QFile::exists(WiederherstellungsDatei(t.inst.werte.AppPfad)));
    }

    // Fields that hold no address at all: no send, no box, the mail stays.
    void keineAdresse()
    {
        Schreibfenster t(konto());
        Form1& f = *t.f;
        t.neueMail({.an = "Max Muster", .cc = "Erika;", .text = "Text"});
        f.MDSendeMail_Click();
        QVERIFY(t.sp.aufrufe().isEmpty());
        QVERIFY(f.Schreibzustand());
        QCOMPARE(f.TxtText(5), QString("Text"));
    }

    // A draft reopened and sent: afterwards the drafts folder's list shows, and the user is
    // sent on to the folder list.
    void entwurfSenden()
    {
        Schreibfenster t(konto());
        Form1& f = *t.f;
        const QString entwurf = QStringLiteral("20261201_080000.eml");
        dateiSchreiben(t.inst.werte.EntwuerfePfad + entwurf,
                       "Entwurf der Mail\r\nFrom: anna@example.org\r\nTo: anna@example.org\r\nSubject: Entwurf\r\n"
                       "\r\n\r\n\r\nText\r\n");
        t.oeffnen(t.inst.werte.EntwuerfePfad, entwurf);
        QVERIFY(f.Schreibzustand());
        QCOMPARE(f.TxtText(1), QString("anna@example.org "));
        t.sp.antworten << QMessageBox::Yes;
        f.MDSendeMail_Click();
        QCOMPARE(t.sp.meldungen(), QStringList{erfolg});
        QCOMPARE(f.ablage.AktOrdnerPfad, t.inst.werte.EntwuerfePfad);
        QVERIFY(f.Dir1->isVisible());
        QVERIFY(!f.LstMails->isVisible());
        QCOMPARE(server.waitForMails(1).size(), 1);
    }

    // Replies and list replies name the mail they answer and its conversation, as the server
    // receives them; a forward names nothing. A mail without a Message-ID gives no In-Reply-To.
    void antwortImGespraech_data()
    {
        QTest::addColumn<int>("modus");
        QTest::addColumn<QByteArray>("kette");  // the thread headers of the answered mail
        QTest::addColumn<QString>("inReplyTo");
        QTest::addColumn<QString>("references");
        const QByteArray kette = "Message-ID: <drei@example.de>\r\nIn-Reply-To: <zwei@example.de>\r\n"
                                 "References: <eins@example.de>\r\n <zwei@example.de>\r\n";
        const QString alle = "<eins@example.de> <zwei@example.de> <drei@example.de>";
        QTest::newRow("Antwort") << 1 << kette << "<drei@example.de>" << alle;
        QTest::newRow("Listenantwort") << 3 << kette << "<drei@example.de>" << alle;
        QTest::newRow("Weiterleitung") << 2 << kette << "" << "";
        QTest::newRow("erste Antwort") << 1 << QByteArray("Message-ID: <eins@example.de>\r\n") << "<eins@example.de>"
                                       << "<eins@example.de>";
        QTest::newRow("nur In-Reply-To") << 1 << QByteArray("Message-Id: <b@x>\r\nIn-Reply-To: <a@x>\r\n") << "<b@x>"
                                         << "<a@x> <b@x>";
        QTest::newRow("ohne Message-ID") << 1 << QByteArray("References: <eins@example.de>\r\n") << ""
                                         << "<eins@example.de>";
    }
    void antwortImGespraech()
    {
        QFETCH(int, modus);
        QFETCH(QByteArray, kette);
        QFETCH(QString, inReplyTo);
        QFETCH(QString, references);
        Schreibfenster t(konto());
        Form1& f = *t.f;
        const QString name = "20261210_080000_1.eml";
        dateiSchreiben(t.inst.werte.PosteingangPfad + name,
                       "From: Max <max@example.org>\r\nTo: liste@example.org\r\nSubject: Frage\r\n" + kette +
                           "\r\nHallo\r\n");
        t.oeffnen(t.inst.werte.PosteingangPfad, name);
        // the command of the mode (Schreibart)
        const QHash<int, void (Form1::*)()> befehl{{1, &Form1::MDMailBeantworten_Click},
                                                   {2, &Form1::MDWeiterleitung_Click},
                                                   {3, &Form1::MDListenAntwort_Click}};
        (f.*befehl.value(modus))();
        if (modus == 2)
            f.TxtSetzen(1, "anna@example.org");
        t.sp.antworten << QMessageBox::Yes;
        f.MDSendeMail_Click();
        QCOMPARE(t.sp.meldungen(), QStringList{erfolg});
        const QList<QByteArray> mails = server.waitForMails(1);
        QCOMPARE(mails.size(), 1);
        const MimeKopf k = gelesen(mails[0]).Kopf();
        QCOMPARE(k.Feld("In-Reply-To"), inReplyTo);
        QCOMPARE(k.Feld("References"), references);
        QCOMPARE(kopf(mails[0]).count("\nIn-Reply-To:"), inReplyTo.isEmpty() ? 0 : 1);
        QCOMPARE(kopf(mails[0]).count("\nReferences:"), references.isEmpty() ? 0 : 1);
    }

    // The draft of a reply keeps the thread: reopened and sent, it still answers the mail.
    void antwortAlsEntwurf()
    {
        Schreibfenster t(konto());
        Form1& f = *t.f;
        const Programmwerte& w = t.inst.werte;
        t.ablegen(treffenMail, w.PosteingangPfad);
        t.oeffnen(w.PosteingangPfad, treffenMail);
        f.MDMailBeantworten_Click();
        t.verlassen(QMessageBox::Yes);
        QCOMPARE(t.sp.meldungen(), QStringList{entwurfFrage});
        const QStringList entwuerfe = dateien(w.EntwuerfePfad);
        QCOMPARE(entwuerfe.size(), 1);
        const QByteArray inhalt = dateiBytes(w.EntwuerfePfad + entwuerfe[0]);
        QVERIFY2(inhalt.startsWith("Entwurf der Mail\r\nFrom: max@example.de\r\nTo: max@example.de\r\n"
                                   "Subject: Treffen am Freitag\r\nIn-Reply-To: <treffen@example.de>\r\n"
                                   "References: <treffen@example.de>\r\n\r\n\r\n\r\n\r\n"),
                 inhalt.constData());

        // Something else in between: a new mail threads nothing.
        f.LstMails->show();
        t.neueMail();
        QCOMPARE(f.schreiben.Bezug, Antwortbezug{});
        f.schreiben.NeueMailOffen = false;
        f.MailAnsichtSchliessen();  // left unwritten

        t.sp.leeren();
        f.LstMails->show();
        t.oeffnen(w.EntwuerfePfad, entwuerfe[0]);
        QVERIFY(f.Schreibzustand());
        QCOMPARE(f.TxtText(4), QString("Treffen am Freitag"));
        t.sp.antworten << QMessageBox::Yes;
        f.MDSendeMail_Click();
        QCOMPARE(t.sp.meldungen(), QStringList{erfolg});
        const QList<QByteArray> mails = server.waitForMails(1);
        QCOMPARE(mails.size(), 1);
        const MimeNachricht m = gelesen(mails[0]);
        QCOMPARE(m.Kopf().Feld("In-Reply-To"), QString("<treffen@example.de>"));
        QCOMPARE(m.Kopf().Feld("References"), QString("<treffen@example.de>"));
        QVERIFY(!m.Inhalt().Text().contains("In-Reply-To"));
    }

    // Opening a mail that asks for a read receipt: sent from the inbox when the account allows
    // it, never from the sent or deleted folder, never when the account says no.
    void lesebestaetigung_data()
    {
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("erlaubt");
        QTest::addColumn<bool>("gesendet");
        QTest::newRow("Posteingang") << "Posteingang" << "ja" << true;
        QTest::newRow("Gesendete Mails") << "Gesendete" << "ja" << false;
        QTest::newRow("Gelöschte Mails") << "Geloeschte" << "ja" << false;
        QTest::newRow("Konto sagt nein") << "Posteingang" << "nein" << false;
        QTest::newRow("Konto sagt Ja") << "Posteingang" << "Ja" << false;
    }
    void lesebestaetigung()
    {
        QFETCH(QString, ordner);
        QFETCH(QString, erlaubt);
        QFETCH(bool, gesendet);
        QStringList k = konto();
        k[Konto::LeseBestSenden] = erlaubt;
        Schreibfenster t(k);
        Form1& f = *t.f;
        const Programmwerte& w = t.inst.werte;
        const QString pfad = ordner == "Posteingang" ? w.PosteingangPfad
                             : ordner == "Gesendete" ? w.GesendetePfad
                                                     : w.GeloeschtePfad;
        t.ablegen(quittungMail, pfad);
        // states left over from writing: neither a receipt request nor an attachment goes out
        f.ChkLeseBest->setChecked(true);
        const int vorher = angenommen();
        t.oeffnen(pfad, quittungMail);
        QTRY_VERIFY(f.TxtKoerper->hasFocus());
        QVERIFY(!f.Schreibzustand());
        QCOMPARE(f.TxtText(5).trimmed(), QString("Hast du das gelesen?"));
        QCOMPARE(angenommen() - vorher, gesendet ? 1 : 0);
        QVERIFY(t.sp.von("Frage").isEmpty());
        if (!gesendet) {
            QVERIFY(t.sp.aufrufe().isEmpty());
            return;
        }
        QCOMPARE(t.sp.meldungen(), QStringList{"Eine angeforderte Lesebestätigung wurde versendet!"});
        QCOMPARE(f.schreiben.LeseBestStatus, LeseBestStand::Keine);
        for (const Aufruf& a : t.sp.von("Medien"))  // no waiting sound for a receipt
            QVERIFY2(!a.text.startsWith("play"), qPrintable(a.text));

        const QList<QByteArray> mails = server.waitForMails(1);
        QCOMPARE(mails.size(), 1);
        QCOMPARE(EximServer::envelopeTo(mails[0]), QString("max.quittung@example.de"));
        const MimeNachricht m = gelesen(mails[0]);
        QCOMPARE(m.Kopf().Betreff(), QString("Lesebestätigung Ihrer Mail durch den Empfänger"));
        QCOMPARE(m.Kopf().Absender(), QString("Erika Muster <erika@example.de>"));
        QCOMPARE(m.Kopf().An(), QString("max.quittung@example.de"));
        QCOMPARE(m.Kopf().LeseBestAnforderung(), QString());
        QCOMPARE(m.Anlagen().Anzahl(), 0);
        QVERIFY(!kopf(mails[0]).contains("Reply-To"));  // In-Reply-To neither: a receipt threads nothing
        QVERIFY(!kopf(mails[0]).contains("References"));
        QCOMPARE(m.Inhalt().Text().replace("\r\n", "\n"),
                 QString("Ihre Mail wurde am 12.12.2026 um 10:30:00Uhr gelesen!\n"
                         "Von: Max Muster <max@example.de>\n"
                         "An: erika@example.de\n"
                         "Gesendet: Samstag, 3. Mai 2025 10:15:00 \n"
                         "Betreff: Bitte bestaetigen\n\n"));

        // nothing records the receipt: opening the mail again sends another one
        f.LstMails->show();
        t.sp.leeren();
        t.oeffnen(pfad, quittungMail);
        QTRY_COMPARE(angenommen() - vorher, 2);
        QTRY_COMPARE(t.sp.meldungen(), QStringList{"Eine angeforderte Lesebestätigung wurde versendet!"});
    }

    // A receipt that cannot be sent is reported as such, never as sent.
    void lesebestaetigungFehlgeschlagen()
    {
        QStringList k = konto();
        k[Konto::LeseBestSenden] = "ja";
        k[Konto::SmtpPasswort] = "falsch";
        Schreibfenster t(k);
        Form1& f = *t.f;
        t.ablegen(quittungMail, t.inst.werte.PosteingangPfad);
        t.oeffnen(t.inst.werte.PosteingangPfad, quittungMail);
        QTRY_VERIFY(f.TxtKoerper->hasFocus());
        QCOMPARE(t.sp.meldungen().size(), 1);
        QVERIFY2(t.sp.meldungen().first().startsWith(
                     "Die angeforderte Lesebestätigung konnte nicht versendet werden!\r\nDie Anmeldung"),
                 qPrintable(t.sp.meldungen().first()));
        QCOMPARE(f.schreiben.LeseBestStatus, LeseBestStand::Keine);
        QVERIFY(!f.Schreibzustand());
    }
};

QTEST_MAIN(TestSenden)
#include "test_senden.moc"
