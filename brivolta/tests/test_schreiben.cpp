// Writing a mail: the quote text and its marking, the date of a new mail, the header block,
// the address triples of a send, the dot-line rule, the draft file; and the preparation of a
// new mail, reply, list reply and forward in the main window.
#include "schreibfenster.h"
#include "zitat.h"

#include <QtTest>

using namespace schreibtest;

namespace {
const QString marke = QStringLiteral("-----Ursprüngliche Nachricht-----");

// The account with the marking of quotes ((17)) and the read-receipt request ((11)) as given.
QStringList konto(const QString& markieren, const QString& leseBest)
{
    QStringList k = Testinstallation::StandardKonto();
    k[Konto::OriginalMarkieren] = markieren;
    k[Konto::LeseBestAnfordern] = leseBest;
    return k;
}

// The quote of the fixture mail "Treffen am Freitag" as a reply, forward or list reply starts.
QStringList treffenZitat(bool markiert)
{
    const QString m = markiert ? "> " : "";
    return {"",
            marke,
            "Von: Max Muster <max@example.de>",
            "An: Erika Muster <erika@example.de>, Liste <liste@lists.example.de>",
            "Gesendet: Freitag, 2. Mai 2025 09:00:00 ",
            "Betreff: Treffen am Freitag",
            "Anlagen: plan.txt;  ",
            "",
            "",
            m + "Hallo Erika,",
            (markiert ? ">" : "") + QString("> du schriebst"),
            m,
            m + "Grüße, Max"};
}
}  // namespace

class TestSchreiben : public QObject {
    Q_OBJECT
private slots:
    void datum_data()
    {
        QTest::addColumn<QDateTime>("zeit");
        QTest::addColumn<QString>("text");
        QTest::newRow("Samstag im Dezember") << QDateTime(QDate(2026, 12, 12), QTime(10, 30, 0))
                                             << "Samstag, 12. Dezember 2026 10:30:00";
        QTest::newRow("einstelliger Tag, März, Mitternacht")
            << QDateTime(QDate(2025, 3, 2), QTime(0, 5, 9)) << "Sonntag, 2. März 2025 00:05:09";
        QTest::newRow("Montag im Januar, Nachmittag")
            << QDateTime(QDate(2024, 1, 1), QTime(23, 59, 59)) << "Montag, 1. Januar 2024 23:59:59";
    }
    void datum()
    {
        QFETCH(QDateTime, zeit);
        QFETCH(QString, text);
        QCOMPARE(DatumDeutsch(zeit), text);
    }

    void kopfBlock()
    {
        QCOMPARE(KopfBlockText("Max <max@example.de>", "erika@example.de", "Montag, 1. Januar 2024", "Hallo", {}),
                 QString("Von: Max <max@example.de>\r\nAn: erika@example.de\r\nGesendet: Montag, 1. Januar 2024\r\n"
                         "Betreff: Hallo\r\n\r\n"));
        // the size behind each name goes, only the last " (" counts, empty names are left out
        QCOMPARE(AnlagenZeile({"bild (1).jpg (1,50 KB)", "ohne Größe", " (3,00 KB)", "b.txt (0,00 KB)"}),
                 QString("Anlagen: bild (1).jpg;  ohne Größe;  b.txt;  \r\n"));
        QCOMPARE(AnlagenZeile({}), QString("Anlagen: \r\n"));
        QCOMPARE(KopfBlockText("a", "b", "c", "d", "Anlagen: x;  \r\n"),
                 QString("Von: a\r\nAn: b\r\nGesendet: c\r\nBetreff: d\r\nAnlagen: x;  \r\n\r\n"));
    }

    void markieren_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("markiert");
        QTest::newRow("gewöhnliche Zeilen") << "\r\neins\r\nzwei" << "\r\n> eins\r\n> zwei";
        QTest::newRow("schon zitiert") << "\r\n> alt\r\n>> älter\r\nneu" << "\r\n>> alt\r\n>>> älter\r\n> neu";
        QTest::newRow("leere Zeilen") << "\r\neins\r\n\r\n\r\n" << "\r\n> eins\r\n> \r\n> \r\n> ";
        QTest::newRow("Leerzeichen vor >") << "\r\n >x" << "\r\n>  >x";
    }
    void markieren()
    {
        QFETCH(QString, text);
        QFETCH(QString, markiert);
        QCOMPARE(ZitatMarkieren(text), markiert);
    }

    // The whole body of a reply, line by line, with and without marking.
    void zitat()
    {
        const QString kopf = KopfBlockText("Max <max@example.de>", "erika@example.de", "Mo", "Hallo", {});
        const QString marke = "-----Ursprüngliche Nachricht-----";
        // a body with three leading empty lines, LF alone as the parser may deliver it
        const Zitat z = ZitatBilden("\n\r\n\r\nErste Zeile\n> Zitat\n\nLetzte", marke, kopf, true);
        QCOMPARE(z.mailText, QString("\r\n> Erste Zeile\r\n>> Zitat\r\n> \r\n> Letzte"));
        const QStringList zeilen = z.zitatText.split("\r\n");
        const QStringList erwartet{"",
                                   marke,
                                   "Von: Max <max@example.de>",
                                   "An: erika@example.de",
                                   "Gesendet: Mo",
                                   "Betreff: Hallo",
                                   "",
                                   "",
                                   "> Erste Zeile",
                                   ">> Zitat",
                                   "> ",
                                   "> Letzte"};
        QCOMPARE(zeilen, erwartet);

        const Zitat ohne = ZitatBilden("\r\n\r\n\r\nA\r\n> B", marke, kopf, false);
        QCOMPARE(ohne.mailText, QString("\r\nA\r\n> B"));
        QVERIFY(ohne.zitatText.endsWith("Betreff: Hallo\r\n\r\n\r\nA\r\n> B"));

        // an empty body gives the header block and two empty lines
        QCOMPARE(ZitatBilden({}, marke, kopf, true).mailText, QString("\r\n> "));
    }

    void adresstripel_data()
    {
        QTest::addColumn<QString>("an");
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("bcc");
        QTest::addColumn<QStringList>("sendungen");  // "an|cc|bcc" per send
        QTest::newRow("zwei An, ein CC") << "a@x.de; Bea <b@x.de>" << "c@x.de" << ""
                                         << QStringList{"a@x.de|c@x.de|", "b@x.de||"};
        QTest::newRow("mehr CC als An") << " a@x.de " << "c@x.de,d@x.de" << "e@x.de"
                                        << QStringList{"a@x.de|c@x.de|e@x.de", "|d@x.de|"};
        QTest::newRow("nur Namen") << "Max Muster" << "Erika" << "niemand" << QStringList{};
        QTest::newRow("leer") << "" << "" << "" << QStringList{};
        QTest::newRow("nur Bcc") << "" << "" << "'x@y.de'" << QStringList{"||x@y.de"};
    }
    void adresstripel()
    {
        QFETCH(QString, an);
        QFETCH(QString, cc);
        QFETCH(QString, bcc);
        QFETCH(QStringList, sendungen);
        QStringList ist;
        for (const Adresstripel& t : AdresstripelBilden(an, cc, bcc))
            ist << t.an + "|" + t.cc + "|" + t.bcc;
        QCOMPARE(ist, sendungen);
    }

    void punktzeilen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gesendet");
        QTest::newRow("Punktzeile in der Mitte") << "a\r\n.\r\nb" << "a\r\n\r\nb";
        QTest::newRow("zwei Punktzeilen hintereinander") << "a\r\n.\r\n.\r\nb" << "a\r\n\r\n.\r\nb";
        QTest::newRow("am Anfang und am Ende") << ".\r\na\r\n." << ".\r\na\r\n.";
        QTest::newRow("Punkt mit Text") << "a\r\n..\r\n. b\r\n" << "a\r\n..\r\n. b\r\n";
    }
    void punktzeilen()
    {
        QFETCH(QString, text);
        QFETCH(QString, gesendet);
        QCOMPARE(PunktzeilenErsetzen(text), gesendet);
    }

    void port_data()
    {
        QTest::addColumn<QString>("wert");
        QTest::addColumn<int>("port");
        QTest::newRow("25") << "25" << 25;
        QTest::newRow("leer") << "" << 0;
        QTest::newRow("Text") << "smtp" << 0;
        QTest::newRow("Leerzeichen vorn, Rest") << "  587 (TLS)" << 587;
        QTest::newRow("gerundet") << "586.7" << 587;
    }
    void port()
    {
        QFETCH(QString, wert);
        QFETCH(int, port);
        QCOMPARE(PortWert(wert), port);
    }

    void entwurfInhalt()
    {
        QCOMPARE(EntwurfInhalt("  Max Muster <max@example.de>  ", " Grüße ", "Zeile 1\nZeile 2\n"),
                 QByteArray("Entwurf der Mail\r\nFrom: Max Muster <max@example.de>\r\n"
                            "To: Max Muster <max@example.de>\r\nSubject:  Grüße \r\n\r\n\r\n\r\n"
                            "Zeile 1\r\nZeile 2\r\n\r\n"));
        QCOMPARE(EntwurfInhalt("", "", ""), QByteArray("Entwurf der Mail\r\nFrom: \r\nTo: \r\nSubject: \r\n\r\n\r\n\r\n\r\n"));
        // a line break in a header value cannot start a line of its own
        QCOMPARE(EntwurfInhalt("a@b.de", "x\r\nBcc: y@z.de", "").split('\n').at(3),
                 QByteArray("Subject: x Bcc: y@z.de\r"));
    }

    void zeitstempelUndLesebestaetigung()
    {
        const QDateTime t(QDate(2026, 3, 4), QTime(5, 6, 7));
        QCOMPARE(Zeitstempel(t), QString("20260304_050607"));
        QCOMPARE(LeseBestText(t, "Von: a\r\n"),
                 QString("Ihre Mail wurde am 04.03.2026 um 05:06:07Uhr gelesen!\r\nVon: a\r\n"));
    }

    // Reply, forward and list reply of an opened mail: recipients, sender entry, subject, the
    // quoted body with and without marking, and where the focus goes.
    void vorbereitung_data()
    {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("markieren");
        QTest::addColumn<QString>("an");
        QTest::addColumn<int>("absender");
        QTest::addColumn<int>("fokus");
        QTest::newRow("Antwort (Taste R)") << "R" << "ja" << "max@example.de " << 0 << 5;
        QTest::newRow("Antwort ohne Markierung") << "beantworten" << "nein" << "max@example.de " << 0 << 5;
        QTest::newRow("Weiterleitung (Taste w)") << "w" << "ja" << "" << 0 << 1;
        QTest::newRow("Weiterleitung ohne Markierung") << "weiterleiten" << "Ja" << "" << 0 << 1;
        QTest::newRow("Listenantwort (Taste L)") << "L" << "ja" << "erika@example.de liste@lists.example.de " << 1
                                                 << 5;
        QTest::newRow("Listenantwort (Menü)") << "liste" << "ja" << "erika@example.de liste@lists.example.de " << 1
                                              << 5;
    }
    void vorbereitung()
    {
        QFETCH(QString, befehl);
        QFETCH(QString, markieren);
        QFETCH(QString, an);
        QFETCH(int, absender);
        QFETCH(int, fokus);
        Schreibfenster t(konto(markieren, "ja"));
        Form1& f = *t.f;
        t.ablegen(treffenMail, t.inst.werte.PosteingangPfad);
        t.oeffnen(t.inst.werte.PosteingangPfad, treffenMail);
        QTRY_VERIFY(f.TxtKoerper->hasFocus());
        QVERIFY(!f.Schreibzustand());
        f.ChkLeseBest->setChecked(false);
        f.ChkPriority->setChecked(true);

        if (befehl.size() == 1)
            QTest::keyClick(f.TxtKoerper, befehl[0].toLatin1(),
                            befehl == befehl.toUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        else if (befehl == "beantworten")
            f.MDMailBeantworten->trigger();
        else if (befehl == "weiterleiten")
            f.MDWeiterleitung->trigger();
        else
            f.MDListenAntwort->trigger();

        QVERIFY(f.Schreibzustand());
        QCOMPARE(f.schreiben.SchreibModus, Schreibart::NeueMail);
        QVERIFY(f.schreiben.NeueMailOffen);
        QCOMPARE(f.TxtText(0), QString("Samstag, 12. Dezember 2026 10:30:00"));
        QVERIFY(f.TxtGesperrt(0));
        QCOMPARE(f.TxtText(1), an);
        QCOMPARE(f.TxtText(2), QString());  // the CC of the mail is not taken over
        QCOMPARE(f.TxtText(3), QString());
        QCOMPARE(f.TxtText(4), QString("Treffen am Freitag"));  // no prefix of any kind
        QCOMPARE(t.koerperZeilen(), treffenZitat(markieren == "ja"));
        QCOMPARE(f.LstVon->count(), 3);
        QCOMPARE(f.LstVon->item(1)->text(), QString("erika.alt@example.de"));
        QCOMPARE(f.LstVon->currentRow(), absender);
        QTRY_VERIFY(f.Txt(fokus)->hasFocus());
        // the attachment list is emptied and hidden, the check boxes shown; the read-receipt
        // request follows the account again, the priority keeps the user's choice
        QCOMPARE(f.LstAttachments->count(), 0);
        QVERIFY(!f.LstAttachments->isVisible());
        QVERIFY(f.ChkLeseBest->isVisible() && f.ChkLeseBest->isChecked());
        QVERIFY(f.ChkPriority->isVisible() && f.ChkPriority->isChecked());
        QVERIFY(f.MDFügeAnlageBei->isEnabled());
        QVERIFY(f.MDSendeMail->isEnabled());
        QVERIFY(!f.LstMails->isVisible());
        QVERIFY(t.sp.aufrufe().isEmpty());
    }

    // A new mail (key N while reading) leaves every field but the date empty; the header block
    // of the opened mail stays for a later reply. A double click on an address in a mail being
    // written starts another new mail.
    void neueMail()
    {
        Schreibfenster t(konto("ja", "nein"));
        Form1& f = *t.f;
        t.ablegen(treffenMail, t.inst.werte.PosteingangPfad);
        t.oeffnen(t.inst.werte.PosteingangPfad, treffenMail);
        QTRY_VERIFY(f.TxtKoerper->hasFocus());
        f.ChkLeseBest->setChecked(true);
        QTest::keyClick(f.TxtZeile[4], Qt::Key_N);
        QVERIFY(f.Schreibzustand());
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(f.TxtText(i), QString());
        QCOMPARE(f.TxtText(0), QString("Samstag, 12. Dezember 2026 10:30:00"));
        QTRY_VERIFY(f.TxtZeile[1]->hasFocus());
        QVERIFY(!f.ChkLeseBest->isChecked());
        QVERIFY(f.schreiben.ZitatText.contains("Betreff: Treffen am Freitag\r\nAnlagen: plan.txt;  \r\n"));
        QCOMPARE(f.LstVon->currentRow(), 0);

        // a reply made while writing quotes the last opened mail and answers the own address
        f.MDMailBeantworten->trigger();
        QCOMPARE(f.TxtText(1), QString("erika@example.de "));
        QVERIFY(f.TxtText(5).contains("Betreff: Treffen am Freitag"));
    }

    // The message ids of a header value: only well-formed ones, in order; a bare id counts.
    void messageIds_data()
    {
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("eine") << "<a@b.de>" << QStringList{"<a@b.de>"};
        QTest::newRow("mehrere, gefaltet") << " <a@b>\r\n\t<c@d>  <e@f>" << QStringList{"<a@b>", "<c@d>", "<e@f>"};
        QTest::newRow("nackt") << " a@b.de " << QStringList{"<a@b.de>"};
        QTest::newRow("Kommentar") << "<a@b> (alt)" << QStringList{"<a@b>"};
        QTest::newRow("Leerzeichen in Klammern") << "<a b@c> <d@e>" << QStringList{"<d@e>"};
        QTest::newRow("leer") << "" << QStringList{};
        QTest::newRow("Unsinn") << "kein Bezug" << QStringList{};
        QTest::newRow("offen") << "<a@b" << QStringList{};
        QTest::newRow("mit DEL") << "<a\x7f@b> <c@d>" << QStringList{"<c@d>"};
        QTest::newRow("mit Steuerzeichen") << "<a\x01@b> <c@d>" << QStringList{"<c@d>"};
        QTest::newRow("ohne @") << "<ab> <c@d>" << QStringList{"<c@d>"};
        QTest::newRow("zwei @") << "<a@b@c> <c@d>" << QStringList{"<c@d>"};
        QTest::newRow("Literal rechts") << "<a.b@[127.0.0.1]>" << QStringList{"<a.b@[127.0.0.1]>"};
        QTest::newRow("Umlaute") << "<jürgen@bücher.de>" << QStringList{"<jürgen@bücher.de>"};
        QTest::newRow("zu lang für eine Zeile") << "<" + QString("x").repeated(5000) + "@b> <c@d>" << QStringList{"<c@d>"};
        QTest::newRow("passt gerade") << "<" + QString("x").repeated(981) + "@b>"
                                      << QStringList{"<" + QString("x").repeated(981) + "@b>"};
        QTest::newRow("ein Zeichen zu lang") << "<" + QString("x").repeated(982) + "@b>" << QStringList{};
    }
    void messageIds()
    {
        QFETCH(QString, wert);
        QFETCH(QStringList, ids);
        QCOMPARE(MessageIds(wert), ids);
    }

    // A reply to a mail deep in a long conversation: References keep the first id and the last
    // ones, at most 20; ids that break the grammar are dropped; the draft stores the same values
    // on lines of at most 998 bytes.
    void langeKette()
    {
        QStringList kette;
        for (int i = 1; i <= 10000; ++i)
            kette << QStringLiteral("<id%1@example.de>").arg(i);
        kette.insert(9995, "<kaputt\x7f@example.de>");
        const QString langeId = "<" + QString("y").repeated(5000) + "@example.de>";
        const Antwortbezug gezeigt = BezugAusKopf("<id10000@example.de>", kette.join("\r\n "));
        const Antwortbezug antwort = AntwortbezugBilden("<neu@example.de>", gezeigt);
        QStringList erwartet{"<id1@example.de>"};
        for (int i = 9982; i <= 10000; ++i)
            erwartet << QStringLiteral("<id%1@example.de>").arg(i);
        QCOMPARE(gezeigt.references.split(' '), erwartet);
        erwartet.removeAt(1);
        erwartet << "<neu@example.de>";
        QCOMPARE(antwort.references.split(' '), erwartet);
        QCOMPARE(antwort.inReplyTo, QString("<neu@example.de>"));
        QCOMPARE(AntwortbezugBilden(langeId, gezeigt).inReplyTo, QString());

        const QByteArray entwurf = EntwurfInhalt("a@b.de", "Re", "Text", {langeId, antwort.references + " " + langeId});
        for (const QByteArray& zeile : entwurf.split('\n'))
            QVERIFY2(zeile.size() <= 999, zeile.left(40).constData());  // 998 and the CR
        QVERIFY(!entwurf.contains("yyyy"));
        QVERIFY(!entwurf.contains("In-Reply-To"));
        const QByteArray kopf = entwurf.left(entwurf.indexOf("\r\n\r\n"));
        QString references = QString::fromUtf8(kopf.mid(kopf.indexOf("References:") + 11));
        QCOMPARE(MessageIds(references), erwartet);
    }
};

QTEST_MAIN(TestSchreiben)
#include "test_schreiben.moc"
