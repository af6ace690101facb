// mailto links: taken apart into the fields of a new mail, opened in the main window, and handed
// from a later start to the running program through the local socket of the installation.
#include "linkempfang.h"
#include "mailtolink.h"
#include "schreibfenster.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <atomic>
#include <thread>

using namespace schreibtest;

Q_DECLARE_METATYPE(MailtoFelder)

class TestMailto : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The runtime folder of this test alone.
        static QTemporaryDir laufzeit;
        QFile::setPermissions(laufzeit.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(laufzeit.path()));
    }

    void link_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("lesbar");
        QTest::addColumn<MailtoFelder>("felder");
        QTest::newRow("nur Adresse") << "mailto:anna@example.de" << true << MailtoFelder{"anna@example.de"};
        QTest::newRow("leer") << "mailto:" << true << MailtoFelder{};
        QTest::newRow("groß geschrieben, Leerraum") << "  MAILTO:anna@example.de \n" << true
                                                  << MailtoFelder{"anna@example.de"};
        QTest::newRow("mit Feldern")
            << "mailto:a@b.de?subject=Hallo&body=Text&cc=c@d.de&bcc=e@f.de" << true
            << MailtoFelder{"a@b.de", "c@d.de", "e@f.de", "Hallo", "Text"};
        QTest::newRow("mehrere Adressen, to-Felder")
            << "mailto:a@b.de,%20c@d.de?to=e@f.de&TO=g@h.de,i@j.de&Cc=x@y.de&cc=z@y.de" << true
            << MailtoFelder{"a@b.de, c@d.de, e@f.de, g@h.de, i@j.de", "x@y.de, z@y.de"};
        QTest::newRow("Umlaute UTF-8")
            << "mailto:j%C3%BCrgen@example.de?subject=Gr%C3%BC%C3%9Fe%20aus%20K%C3%B6ln&body=Sch%C3%B6n%21" << true
            << MailtoFelder{"jürgen@example.de", {}, {}, "Grüße aus Köln", "Schön!"};
        QTest::newRow("Umlaute Windows-1252") << "mailto:?subject=Gr%FC%DFe" << true
                                              << MailtoFelder{{}, {}, {}, "Grüße"};
        QTest::newRow("Zeilen im Text, Plus bleibt")
            << "mailto:a@b.de?body=Zeile%201%0D%0AZeile+2%0A%0D%0AEnde" << true
            << MailtoFelder{"a@b.de", {}, {}, {}, "Zeile 1\nZeile+2\n\nEnde"};
        QTest::newRow("Zeilenumbruch im Betreff") << "mailto:?subject=a%0D%0AX-Evil:%20b" << true
                                                  << MailtoFelder{{}, {}, {}, "a  X-Evil: b"};
        QTest::newRow("C1 und Zeilentrenner")
            << "mailto:a@b.de%C2%85?subject=a%C2%85b%C2%9Bc%E2%80%A8d%E2%80%A9e%7Ff&cc=c@d.de%E2%80%A8,e@f.de" << true
            << MailtoFelder{"a@b.de", "c@d.de, e@f.de", {}, "a b c d e f"};
        QTest::newRow("Komma in Anführungszeichen")
            << "mailto:%22a,b%22@example.org,%22Muster,%20%5C%22Anna%5C%22%22%20%3Canna@example.de%3E?to=c@d.de" << true
            << MailtoFelder{"\"a,b\"@example.org, \"Muster, \\\"Anna\\\"\" <anna@example.de>, c@d.de"};
        QTest::newRow("kodiertes & und =") << "mailto:?subject=A%26B%3DC&body=x%26y" << true
                                           << MailtoFelder{{}, {}, {}, "A&B=C", "x&y"};
        QTest::newRow("unbekannte Felder, erster Betreff zählt")
            << "mailto:a@b.de?in-reply-to=%3Cx@y%3E&subject=Eins&subject=Zwei&foo&=bar" << true
            << MailtoFelder{"a@b.de", {}, {}, "Eins"};
        QTest::newRow("Adresse mit Namen")
            << "mailto:%22Anna%20B.%22%20%3Canna@example.de%3E" << true << MailtoFelder{"\"Anna B.\" <anna@example.de>"};
        QTest::newRow("kaputter Code") << "mailto:a@b.de?subject=%ZZ" << false << MailtoFelder{};
        QTest::newRow("abgeschnittener Code") << "mailto:a@b.de?body=100%" << false << MailtoFelder{};
        QTest::newRow("Code mit einer Ziffer") << "mailto:a%4" << false << MailtoFelder{};
        QTest::newRow("kein mailto") << "https://example.de/?subject=x" << false << MailtoFelder{};
        QTest::newRow("nur ein Wort") << "mailto" << false << MailtoFelder{};
        QTest::newRow("Pfad einer Datei") << "/home/erika/brief.txt" << false << MailtoFelder{};
    }
    void link()
    {
        QFETCH(QString, link);
        QFETCH(bool, lesbar);
        QFETCH(MailtoFelder, felder);
        const std::optional<MailtoFelder> gelesen = MailtoLinkLesen(link);
        QCOMPARE(gelesen.has_value(), lesbar);
        if (lesbar) {
            QCOMPARE(gelesen->an, felder.an);
            QCOMPARE(gelesen->cc, felder.cc);
            QCOMPARE(gelesen->bcc, felder.bcc);
            QCOMPARE(gelesen->betreff, felder.betreff);
            QCOMPARE(gelesen->text, felder.text);
        }
    }

    // The link opens a new mail as the new-mail command does: fields filled, the focus in the
    // body, or in An when that is empty; a broken link is reported and changes nothing.
    void neueMailAusLink()
    {
        Schreibfenster t;
        Form1& f = *t.f;
        t.inst.werte.MailtoLinks << "mailto:anna@example.de?subject=Gr%C3%BC%C3%9Fe&cc=c@d.de&body=Hallo%0AAnna";
        f.MailtoLinksOeffnen();
        QVERIFY(f.Schreibzustand());
        QVERIFY(f.schreiben.NeueMailOffen);
        QCOMPARE(f.TxtText(1), QString("anna@example.de"));
        QCOMPARE(f.TxtText(2), QString("c@d.de"));
        QCOMPARE(f.TxtText(3), QString());
        QCOMPARE(f.TxtText(4), QString("Grüße"));
        QCOMPARE(f.TxtText(5), QString("Hallo\nAnna"));
        QTRY_VERIFY(f.TxtKoerper->hasFocus());
        QVERIFY(f.MDSendeMail->isEnabled());
        QVERIFY(!f.LstMails->isVisible());
        QVERIFY(t.inst.werte.MailtoLinks.isEmpty());
        QCOMPARE(f.schreiben.Bezug, Antwortbezug{});

        // A second link while the first mail is being written: the draft question first.
        f.TxtSetzen(5, "Angefangen");
        t.sp.antworten << QMessageBox::Yes;
        const QString lang = QString("x@example.de,").repeated(120);
        t.inst.werte.MailtoLinks << "mailto:?subject=Ohne%20Adresse" << "mailto:" + lang;
        f.MailtoLinksOeffnen();
        QCOMPARE(t.sp.meldungen(), QStringList{entwurfFrage});
        const QStringList entwuerfe = dateien(t.inst.werte.EntwuerfePfad);
        QCOMPARE(entwuerfe.size(), 1);
        QVERIFY(dateiBytes(t.inst.werte.EntwuerfePfad + entwuerfe[0]).contains("\r\nAngefangen\r\n"));
        QCOMPARE(f.TxtText(4), QString("Ohne Adresse"));
        QCOMPARE(f.TxtText(5), QString());
        QTRY_VERIFY(f.TxtZeile[1]->hasFocus());

        // ... and the next one waiting behind it; a long address list is taken whole.
        t.sp.antworten << QMessageBox::No;
        QTRY_VERIFY(t.inst.werte.MailtoLinks.isEmpty());
        QTRY_COMPARE(f.TxtText(1).count('@'), 120);

        // A broken link: a German message, the mail being written stays.
        t.sp.leeren();
        f.schreiben.NeueMailOffen = false;
        f.TxtSetzen(4, "bleibt");
        t.inst.werte.MailtoLinks << "mailto:a@b.de?subject=%G1";
        f.MailtoLinksOeffnen();
        QCOMPARE(t.sp.meldungen(), QStringList{"Der Mail-Link kann nicht gelesen werden:\r\nmailto:a@b.de?subject=%G1"
                                               "\r\nEs wurde keine neue Mail angelegt."});
        QCOMPARE(f.TxtText(4), QString("bleibt"));
    }

    // A link that arrives while the program asks something waits until the question is answered.
    void wartetAufDialog()
    {
        Schreibfenster t;
        Form1& f = *t.f;
        QDialog frage(&f);
        frage.setModal(true);
        frage.show();
        QTRY_COMPARE(QApplication::activeModalWidget(), &frage);
        t.inst.werte.MailtoLinks << "mailto:anna@example.de";
        f.MailtoLinksOeffnen();
        QVERIFY(!f.Schreibzustand());
        QCOMPARE(t.inst.werte.MailtoLinks.size(), 1);
        // What the retry does while the question is still open: the link keeps waiting.
        f.MailtoLinksOeffnen();
        QVERIFY(!f.Schreibzustand());
        QCOMPARE(t.inst.werte.MailtoLinks.size(), 1);
        frage.close();
        QTRY_VERIFY(f.Schreibzustand());
        QCOMPARE(f.TxtText(1), QString("anna@example.de"));
    }

    // The running program gets the link of a later start and answers at once; a second
    // listener in the same installation stays out of the way.
    void uebergabe()
    {
        QTemporaryDir inst;
        Linkempfang laufend(inst.path());
        QCOMPARE(laufend.Uebergeben("mailto:a@b.de"), Linkuebergabe::KeinerDa);
        QVERIFY(laufend.Lauschen());
        QCOMPARE(laufend.Ort(), inst.path() + "/brivolta.link");
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(laufend.Ort()).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(st.st_mode & 0077, 0u);  // only the user can reach it

        QSignalSpy erhalten(&laufend, &Linkempfang::linkErhalten);
        Linkuebergabe ergebnis = Linkuebergabe::KeinerDa;
        std::atomic<bool> fertig{false};
        std::thread spaeter([&] {
            Linkempfang zweiter(inst.path() + "/");
            ergebnis = zweiter.Uebergeben("mailto:j%C3%BCrgen@example.de?subject=Gr%C3%BC%C3%9Fe", 5000);
            fertig = true;
        });
        QTRY_VERIFY(fertig);
        spaeter.join();
        QCOMPARE(ergebnis, Linkuebergabe::Uebergeben);
        QTRY_COMPARE(erhalten.size(), 1);
        QCOMPARE(erhalten[0][0].toString(), QString("mailto:j%C3%BCrgen@example.de?subject=Gr%C3%BC%C3%9Fe"));

        // Only asking whether one runs brings no link; a second start does not listen.
        fertig = false;
        bool zweiterLauscht = true;
        std::thread dritter([&] {
            Linkempfang noch(inst.path());
            zweiterLauscht = noch.Lauschen();
            fertig = true;
        });
        QTRY_VERIFY(fertig);
        dritter.join();
        QVERIFY(!zweiterLauscht);
        // A link handed over after the question arrives next: the question brought none.
        fertig = false;
        std::thread vierter([&] {
            Linkempfang noch(inst.path());
            ergebnis = noch.Uebergeben("mailto:danach@example.de", 5000);
            fertig = true;
        });
        QTRY_VERIFY(fertig);
        vierter.join();
        QCOMPARE(ergebnis, Linkuebergabe::Uebergeben);
        QTRY_COMPARE(erhalten.size(), 2);
        QCOMPARE(erhalten[1][0].toString(), QString("mailto:danach@example.de"));
    }

    // A socket file left behind by an ended program is no listener: the link is not lost to it,
    // and the next program listens in its place.
    void uebrigeSocketdatei()
    {
        QTemporaryDir inst;
        {
            // a socket bound and closed without removing its file, as a crashed program leaves it
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            qstrncpy(a.sun_path, QFile::encodeName(inst.path() + "/brivolta.link").constData(), sizeof a.sun_path);
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
            ::close(fd);
        }
        QVERIFY(QFileInfo::exists(inst.path() + "/brivolta.link"));
        Linkempfang neu(inst.path());
        QCOMPARE(neu.Uebergeben("mailto:a@b.de"), Linkuebergabe::KeinerDa);
        QVERIFY(neu.Lauschen());
        QCOMPARE(neu.Ort(), inst.path() + "/brivolta.link");
    }

    // A program that listens but never answers: the later start gives up and says so.
    void keineAntwort()
    {
        QTemporaryDir inst;
        QLocalServer stumm;
        stumm.setSocketOptions(QLocalServer::UserAccessOption);
        QVERIFY(stumm.listen(inst.path() + "/brivolta.link"));
        Linkempfang spaeter(inst.path());
        QCOMPARE(spaeter.Uebergeben("mailto:a@b.de", 300), Linkuebergabe::KeineAntwort);
    }

    // An installation path too long for a local socket: the socket goes to the user's runtime
    // folder, and a later start finds it there.
    void langerPfad()
    {
        QTemporaryDir basis;
        const QString lang = basis.path() + "/" + QString("Sehr langer Ordnername ").repeated(5).trimmed();
        QVERIFY(QDir().mkpath(lang));
        Linkempfang laufend(lang);
        QCOMPARE(laufend.Orte().size(), 1);
        QVERIFY(laufend.Lauschen());
        QVERIFY(laufend.Ort().startsWith(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/brivolta-"));
        QVERIFY(!QFileInfo::exists(lang + "/brivolta.link"));
        // another installation gets a name of its own
        QVERIFY(Linkempfang(basis.path()).Orte().last() != laufend.Ort());

        QSignalSpy erhalten(&laufend, &Linkempfang::linkErhalten);
        Linkuebergabe ergebnis = Linkuebergabe::KeinerDa;
        std::atomic<bool> fertig{false};
        std::thread spaeter([&] {
            ergebnis = Linkempfang(lang).Uebergeben("mailto:x@y.de", 5000);
            fertig = true;
        });
        QTRY_VERIFY(fertig);
        spaeter.join();
        QCOMPARE(ergebnis, Linkuebergabe::Uebergeben);
        QTRY_COMPARE(erhalten.size(), 1);
    }
};

QTEST_MAIN(TestMailto)
#include "test_mailto.moc"
