// The POP3 client: logs in, counts, saves and deletes the messages of one mailbox.
//
//   sevPOP pop;
//   pop.Server = "pop.example.org"; pop.Port = 995; pop.Benutzer = ...; pop.Passwort = ...;
//   if (pop.Verbinden()) {
//       for (int k = 1; k <= pop.NachrichtenZahl(); ++k)
//           if (pop.NachrichtSpeichern(k, pfad(k), true))
//               pop.NachrichtLoeschen(k);
//       pop.Trennen();   // the deletions take effect here, after the saved files are on disk
//   }
//
// The connection is encrypted as TlsRegel() says. Every call blocks until it is done.
#pragma once

#include "mailtls.h"

#include <QSet>
#include <QString>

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
    // renamed. An existing file is never replaced. False, and no file, when anything fails.
    // The third argument is kept for the callers; the whole message is always written.
    bool NachrichtSpeichern(int nummer, const QString& pfad, bool reserviert = true);
    // Marks the message for deletion. It is deleted only when Trennen() ends the session.
    bool NachrichtLoeschen(int nummer);
    // Ends the session: first every saved file and its folder are flushed to disk, then QUIT
    // makes the deletions take effect. If the flush fails, the connection is dropped without
    // QUIT and nothing is deleted. Harmless without a session; may be called any number of times.
    void Trennen();

    int Fehlernummer() const { return m_fehlernummer; }  // 0 when the last call succeeded
    QString Fehlertext() const { return m_fehlertext; }  // German: what went wrong
    QString Statustext() const;                          // the server's last reply, in German words

protected:
    // How this connection is encrypted; TlsRegel() for Server and Port.
    virtual TlsArt Verschluesselung() const;

private:
    enum Eigen { KeineVerbindung = 1001, UnbekannteNachricht, DateiFehler, Unterbrochen, NichtGesichert };
    bool bereit(int nummer);
    struct Empfang;  // where a command's answer goes
    static size_t empfangen(char* daten, size_t groesse, size_t anzahl, void* ziel);
    bool ausfuehren(const QByteArray& pfad, const char* befehl, Empfang* ziel = nullptr);
    void fehler(int nummer, const QString& text);
    void sitzungVerloren();

    std::unique_ptr<curlhilfe::Sitzung> m_sitzung;
    QByteArray m_adresse;
    bool m_steht = false;  // logged in on the connection that every command must use
    int m_anzahl = -1;
    QList<qint64> m_groessen;
    QSet<QString> m_ungesichert;  // folders with saved files not yet flushed to disk
    int m_fehlernummer = 0;
    QString m_fehlertext;
    QByteArray m_letzteZeile;
};
