// The POP3 client: logs in, counts, saves and deletes the messages of one mailbox.
//
//   sevPOP pop;
//   pop.Server = "pop.example.org"; pop.Port = 995; pop.Benutzer = ...; pop.Passwort = ...;
//   if (pop.Verbinden()) {
//       for (int k = 1; k <= pop.NachrichtenZahl(); ++k)
//           if (pop.NachrichtSpeichern(k, pfad(k), true))
//               pop.NachrichtLoeschen(k);
//       pop.Trennen();   // flushes the saved files, then deletes on the server and ends
//   }
//
// The connection is encrypted as TlsRegel() says. Every call blocks until it is done.
// libcurl makes the connection (TLS, STLS, login); the commands after the login are ours, so
// that no library ever ends a session with QUIT on its own: a session that fails is cut off
// without QUIT, and no DELE is sent before the saved files are on disk. Messages are best
// saved in increasing order: a server that takes commands in a row then gets the next RETRs
// ahead of time, and sends the next message while this one is written.
#pragma once

#include "mailergebnis.h"
#include "mailtls.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace curlhilfe {
class Sitzung;
}

// What the server tells about one message.
struct PopNachricht {
    int Nummer = 0;
    qint64 Groesse = 0;  // in bytes, as the server counts them
};

class sevPOP {
public:
    sevPOP();
    virtual ~sevPOP();  // ends an open session like Trennen()
    sevPOP(const sevPOP&) = delete;
    sevPOP& operator=(const sevPOP&) = delete;

    QString Server;
    int Port = 110;  // 0 = the standard port
    QString Benutzer;
    QString Passwort;
    bool PopSchalter = true;  // kept for the callers; it changes nothing

    // Connects and logs in; true when logged in. An open session is ended first.
    bool Verbinden();
    // The number of messages in the mailbox (numbered from 1); -1 without a session.
    int NachrichtenZahl();
    // Number and size of message `nummer`; nullopt when there is no such message.
    std::optional<PopNachricht> Nachricht(int nummer);
    // Writes the whole message to `pfad`: under a temporary name in the same folder, then
    // renamed. It counts as received only when the end mark of the server's answer arrived,
    // whatever size the server announced. An existing file is never replaced. False, and no
    // file, when anything fails; a refused message leaves the session usable, a broken line
    // ends it (Verbunden() is then false). The third argument is kept for the callers.
    bool NachrichtSpeichern(int nummer, const QString& pfad, bool reserviert = true);
    // Marks the message for deletion. Nothing goes to the server yet: Trennen() deletes.
    bool NachrichtLoeschen(int nummer);
    // Ends the session: first every saved file and its folder are flushed to disk (once), then
    // the marked messages are deleted (DELE) and QUIT makes that final. If the flush fails, the
    // connection is dropped without any DELE. Harmless without a session; may be called any
    // number of times.
    void Trennen();
    // True while a session stands (logged in, the line not broken).
    bool Verbunden() const { return m_steht; }

    // The outcome of the last call: its kind, the server's reply in German words (only after
    // a failure) and the German text of what went wrong.
    Mailergebnis ergebnis() const;
    // Views of the same outcome, kept for the callers and tests that read them.
    int Fehlernummer() const { return m_fehlernummer; }  // 0 when the last call succeeded
    QString Fehlertext() const { return m_fehlertext; }  // German: what went wrong
    QString Statustext() const;                          // the server's last reply, in German words

protected:
    // How this connection is encrypted; TlsRegel() for Server and Port.
    virtual TlsArt Verschluesselung() const;

private:
    enum Eigen { KeineVerbindung = 1001, UnbekannteNachricht, DateiFehler, Unterbrochen, NichtGesichert, Abgelehnt };
    bool bereit(int nummer);
    bool anmelden(TlsArt art);
    // One command and its status line; true for "+OK". A broken line ends the session.
    bool befehl(const QByteArray& text);
    // The two halves of a command: the lines sent as they are, then one status line read
    // (true for "+OK"). A broken line ends the session.
    bool senden(const QByteArray& zeilen);
    bool antwort();
    // True when the server's capabilities name PIPELINING (several commands sent at once);
    // asked once per session.
    bool nimmtBefehleInFolge();
    // Makes RETR `nummer` the first command on its way whose answer is not read yet. To a
    // server that takes commands in a row, the RETRs of the following messages go out with it,
    // so that the server sends the next message while this one is written; the callers fetch
    // in order. False when the line broke.
    bool retrAnfordern(int nummer);
    // Reads and drops the answers of RETRs sent ahead, up to the one for `nummer` (0: all):
    // messages the caller passed over. False when the line broke.
    bool retrVerwerfen(int nummer);
    // The lines of a multi-line answer up to its end mark, unstuffed, each with its line end,
    // handed to `ziel` in blocks; false (session ended) when the line breaks first.
    bool mehrzeilig(const std::function<bool(const QByteArray&)>& ziel);
    bool zeileLesen(QByteArray& zeile);
    bool nachladen();
    bool warten(short ereignis);
    void unterbrochen();
    void fehler(int nummer, const QString& text, const QString& status = {});
    void sitzungVerloren();

    std::unique_ptr<curlhilfe::Sitzung> m_sitzung;
    QByteArray m_adresse;
    bool m_steht = false;  // logged in on the connection that every command must use
    int m_anzahl = -1;
    QList<qint64> m_groessen;
    QList<int> m_zuLoeschen;      // marked for deletion, sent by Trennen()
    QSet<QString> m_ungesichert;  // folders with saved files not yet flushed to disk
    QList<int> m_unterwegs;       // RETRs sent, their answers not read yet, in order
    std::optional<bool> m_befehleInFolge;
    QByteArray m_eingang;         // received, not yet taken
    qsizetype m_eingangPos = 0;
    int m_fehlernummer = 0;
    QString m_fehlertext;
    QString m_statustext;         // set with a failure whose server line says nothing
    QByteArray m_letzteZeile;
};
