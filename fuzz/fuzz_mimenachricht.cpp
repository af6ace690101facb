// libFuzzer target: any bytes as a mail file, loaded by the message parser, with every
// accessor a rendering and the attachment commands use. Nothing may crash, hang or throw.
#include "mimenachricht.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse)
{
    // The bytes go through a file, as in the program: an in-memory one.
    const int fd = memfd_create("mail", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t geschrieben = 0;
    while (geschrieben < groesse) {
        const ssize_t n = write(fd, daten + geschrieben, groesse - geschrieben);
        if (n <= 0)
            break;
        geschrieben += size_t(n);
    }
    MimeNachricht m;
    const bool geladen = m.Laden(QStringLiteral("/proc/self/fd/%1").arg(fd));
    close(fd);
    if (!geladen)
        return 0;
    const MimeKopf k = m.Kopf();
    qsizetype summe = k.Absender().size() + k.Datum().size() + k.An().size() + k.Cc().size() + k.Bcc().size()
                      + k.Betreff().size() + k.LeseBestAnforderung().size();
    const MimeInhalt inhalt = m.Inhalt();
    summe += inhalt.Text().size();
    summe += MimeNachricht::TextAusHtml(inhalt.Html()).size();
    const MimeAnlagen anlagen = m.Anlagen();
    for (int i = 0; i < anlagen.Anzahl(); ++i) {
        const QString name = anlagen.Name(i);
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
            __builtin_trap();  // a name that could leave the target folder
        if (anlagen.Groesse(i) != anlagen.Daten(i).size())
            __builtin_trap();
    }
    return summe < 0;
}
