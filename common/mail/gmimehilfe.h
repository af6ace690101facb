// Small helpers around GMime for the mail component (not for the programs).
#pragma once

#include <QByteArray>
#include <QString>

#include <gmime/gmime.h>

namespace gmimehilfe {

// Initialises GMime once per process.
void Start();

// Holds one reference of a GObject and drops it at the end.
template <typename T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : m_p(p) {}  // takes over a reference
    Ref(const Ref& o) : m_p(o.m_p) { if (m_p) g_object_ref(m_p); }
    Ref& operator=(Ref o) { std::swap(m_p, o.m_p); return *this; }
    ~Ref() { if (m_p) g_object_unref(m_p); }
    static Ref borgen(T* p) { if (p) g_object_ref(p); return Ref(p); }  // adds a reference
    T* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// A string that GMime or GLib handed over; g_free'd at the end.
class GText {
public:
    explicit GText(char* p) : m_p(p) {}
    GText(const GText&) = delete;
    GText& operator=(const GText&) = delete;
    ~GText() { g_free(m_p); }
    const char* get() const { return m_p; }
    QString text() const { return m_p ? QString::fromUtf8(m_p) : QString(); }

private:
    char* m_p;
};

// Parser options for mails as they come: 8-bit text read as UTF-8 or else Windows-1252,
// encoded words decoded even where they break the rules.
GMimeParserOptions* LeseOptionen();

// The decoded content of a part (transfer encoding removed).
QByteArray Inhalt(GMimePart* teil);
// The decoded content of a text part as text, converted from its charset. Text without a
// charset, with an unknown one or with bytes that do not fit it is read as UTF-8 or else
// Windows-1252.
QString Text(GMimePart* teil);

inline QString Aus(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

}  // namespace gmimehilfe
