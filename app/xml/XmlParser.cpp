/*
 * Turns a file's bytes into a tree of CXmlNode under a given document node. DecodeBytes picks
 * UTF-16 little- or big-endian or UTF-8 from a byte-order mark or the first two bytes, and Parser
 * then walks the text once, keeping a stack of open elements and gathering text pieces until the
 * next node or end tag flushes them into one text node. ParseXmlBytes accepts only a whole
 * document: one root, nothing but white space outside it, and optionally nothing read past the
 * root's end. RecoverXmlBytes decodes what it can, parses, and on failure cuts the partly built
 * tree back to what closed before the damage. Only the five predefined entities and numeric
 * references are known; any other "<!" declaration fails.
 */
#include "app/xml/XmlParser.h"

#include <algorithm>

namespace {

// The names given to every text node and comment node this parser makes.
const char16_t kNameText[] = u"#text";
const char16_t kNameComment[] = u"#comment";

// Only the four XML white-space characters; any other Unicode space counts as text.
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Every unit at or above 0x80 is taken as a name character, surrogate halves included, so
// non-ASCII names are not checked further.
bool IsNameStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' || c >= 0x80;
}

bool IsNameChar(char16_t c) { return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'; }

bool IsAllSpace(const std::u16string& s) { return std::all_of(s.begin(), s.end(), IsSpace); }

// Values above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving 0xD800 +
// 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00. Callers keep cp at or below 0x10FFFF.
void AppendCodePoint(std::u16string& out, unsigned long cp)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out += (char16_t)(0xD800 + (cp >> 10));
        out += (char16_t)(0xDC00 + (cp & 0x3FF));
    } else {
        out += (char16_t)cp;
    }
}

// Bytes to UTF-16 by the byte-order mark, else by the first character
// ('<' in UTF-16 has a zero byte), else as UTF-8. With cut set, bytes that
// do not decode end the text there (the characters before them are kept)
// and cut tells whether that happened.
bool DecodeBytes(const std::string& bytes, std::u16string& out, bool* cut = nullptr)
{
    if (cut) *cut = false;
    out.clear();
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    int utf16 = 0;  // 1 little-endian, 2 big-endian
    size_t pos = 0;
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        utf16 = 1;
        pos = 2;
    } else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        utf16 = 2;
        pos = 2;
    } else if (n >= 2 && b[0] != 0 && b[1] == 0) {
        utf16 = 1;
    } else if (n >= 2 && b[0] == 0 && b[1] != 0) {
        utf16 = 2;
    } else if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        pos = 3;
    }
    if (utf16) {
        size_t end = n;
        // An odd UTF-16 byte count fails outright without cut; with cut the last byte is dropped.
        // The 16-bit units themselves are not checked, so unpaired surrogates pass.
        if ((n - pos) % 2) {
            if (!cut) return false;
            *cut = true;
            --end;
        }
        out.reserve((end - pos) / 2);
        for (; pos < end; pos += 2)
            out += utf16 == 1 ? (char16_t)(b[pos] | (b[pos + 1] << 8)) : (char16_t)((b[pos] << 8) | b[pos + 1]);
        return true;
    }
    out.reserve(n);
    while (pos < n) {
        const unsigned char c = b[pos];
        unsigned long cp = 0;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
            cp = c & 0x07;
            extra = 3;
        } else {
            extra = -1;
        }
        for (int i = 1; i <= extra; ++i) {
            // Each continuation byte must exist and have the form 10xxxxxx.
            if (pos + i >= n || (b[pos + i] & 0xC0) != 0x80) {
                extra = -1;
                break;
            }
            cp = (cp << 6) | (b[pos + i] & 0x3F);
        }
        // Refuses overlong three- and four-byte forms, values past 0x10FFFF and encoded
        // surrogates; E0 80 80 gives cp 0 with extra 2 and is refused. With cut the text ends
        // before the bad byte and the call still returns true.
        if (extra < 0 || (extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            if (cut) *cut = true;
            return cut != nullptr;
        }
        AppendCodePoint(out, cp);
        pos += (size_t)extra + 1;
    }
    return true;
}

// Reads the whole decoded text from m_pos forward in one pass; m_open holds the elements whose end
// tags are still due, and what it appends stays in the document tree even when a later step fails.
class Parser {
public:
    Parser(std::u16string text, bool upToRootEnd) : m_s(std::move(text)), m_upToRootEnd(upToRootEnd)
    {
        NormaliseLineEnds();
    }

    bool Parse(const CXmlNodePtr& document)
    {
        while (m_pos < m_s.size()) {
            // Nodes go into the innermost open element, or the document itself before the root and
            // after it.
            CXmlNode* parent = m_open.empty() ? document.get() : m_open.back().get();
            if (Starts(u"<?")) {
                CXmlNodePtr pi;
                if (!ParseProcessingInstruction(pi)) return false;
                // Gathered text is flushed first so that it stays before this node in document
                // order.
                FlushText(false);
                parent->AppendChild(pi);
            } else if (Starts(u"<!--")) {
                // The search starts past "<!--"; the comment's text is kept as it stands, with no
                // check for "--" inside it.
                const size_t end = m_s.find(u"-->", m_pos + 4);
                if (end == std::u16string::npos) return false;
                FlushText(false);
                parent->AppendChild(std::make_shared<CXmlNode>(CXmlNode::kComment, kNameComment,
                                                               m_s.substr(m_pos + 4, end - m_pos - 4)));
                m_pos = end + 3;
            } else if (Starts(u"<![CDATA[")) {
                // CDATA outside the root fails; inside it counts as text even when it is only
                // white space.
                if (m_open.empty()) return false;
                const size_t end = m_s.find(u"]]>", m_pos + 9);
                if (end == std::u16string::npos) return false;
                AddText(*parent, m_s.substr(m_pos + 9, end - m_pos - 9), true);
                m_pos = end + 3;
            } else if (Starts(u"<!")) {
                return false;  // document types and entity declarations are not part of these files
            } else if (Starts(u"</")) {
                if (m_open.empty()) return false;
                m_pos += 2;
                std::u16string name;
                // The end tag must name the innermost open element exactly.
                if (!ParseName(name) || name != m_open.back()->GetName()) return false;
                SkipSpace();
                if (!Take(u'>')) return false;
                // White space alone is an element's text when it is all the
                // element holds (a field of blanks); between elements it is
                // layout.
                FlushText(m_open.back()->GetChildren().empty());
                m_open.pop_back();
                // Reading up to the root's end stops here: what follows is only checked for
                // anything but white space.
                if (m_open.empty() && m_upToRootEnd) return RootEnded();
            } else if (Starts(u"<")) {
                if (m_open.empty() && m_haveRoot) return false;  // one root element only
                bool empty = false;
                CXmlNodePtr element;
                if (!ParseStartTag(element, empty)) return false;
                FlushText(false);
                parent->AppendChild(element);
                // The flag is set when the first top-level element is appended, so a second one
                // fails above.
                if (m_open.empty()) m_haveRoot = true;
                if (!empty) m_open.push_back(element);
                // A self-closing root ends the document at once as well.
                if (empty && m_open.empty() && m_upToRootEnd) return RootEnded();
            } else {
                std::u16string text;
                if (!ParseText(text)) return false;
                if (m_open.empty()) {
                    // Text outside the root must be white space alone, and that white space is
                    // dropped.
                    if (!IsAllSpace(text)) return false;
                } else {
                    AddText(*parent, text, false);
                }
            }
        }
        FlushText(false);
        // Reaching the end succeeds only with every element closed and a root read.
        return m_open.empty() && m_haveRoot;
    }

    // After Parse failed: what was read before the damage is kept whole. The
    // open elements of the first keptLevels levels stay, closed where the
    // damage begins; the one open below them goes, with everything in it, as
    // does text read up to the damage. True when a root element was read.
    bool KeepWholeBeforeDamage(const CXmlNodePtr& document, size_t keptLevels)
    {
        // Pending text is dropped unflushed, so nothing read since the last node survives.
        m_textParent = nullptr;
        m_text.clear();
        m_space.clear();
        // With keptLevels 2 and root, section and entry open, the entry goes from the section and
        // root and section stay; with only root and section open nothing goes. With keptLevels 0
        // the root goes and no root remains.
        if (m_open.size() > keptLevels) {
            CXmlNode* parent = keptLevels == 0 ? document.get() : m_open[keptLevels - 1].get();
            parent->RemoveChild(m_open[keptLevels].get());
            if (keptLevels == 0) m_haveRoot = false;
        }
        m_open.clear();
        return m_haveRoot;
    }

    // Whether anything but white space followed the root's end (read up to
    // the root's end only).
    bool RestIgnored() const { return m_restIgnored; }

private:
    bool RootEnded()
    {
        // m_pos stands just past the root's closing '>' here.
        m_restIgnored = !IsAllSpace(m_s.substr(m_pos));
        return true;
    }

    // CR LF and a lone CR both become LF before parsing, so texts and attribute values see only
    // LF.
    void NormaliseLineEnds()
    {
        std::u16string out;
        out.reserve(m_s.size());
        for (size_t i = 0; i < m_s.size(); ++i) {
            if (m_s[i] == u'\r') {
                out += u'\n';
                if (i + 1 < m_s.size() && m_s[i + 1] == u'\n') ++i;
            } else {
                out += m_s[i];
            }
        }
        m_s.swap(out);
    }

    bool Starts(const char16_t* prefix) const
    {
        // Compares at m_pos; a remainder shorter than the prefix does not match.
        return m_s.compare(m_pos, std::char_traits<char16_t>::length(prefix), prefix) == 0;
    }
    bool Take(char16_t c)
    {
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void SkipSpace()
    {
        while (m_pos < m_s.size() && IsSpace(m_s[m_pos])) ++m_pos;
    }

    bool ParseName(std::u16string& name)
    {
        if (m_pos >= m_s.size() || !IsNameStart(m_s[m_pos])) return false;
        const size_t start = m_pos;
        while (m_pos < m_s.size() && IsNameChar(m_s[m_pos])) ++m_pos;
        name = m_s.substr(start, m_pos - start);
        return true;
    }

    bool ParseProcessingInstruction(CXmlNodePtr& node)
    {
        m_pos += 2;
        std::u16string target;
        if (!ParseName(target)) return false;
        // The end "?>" is found first; after the target comes white space or "?>" itself. "<?xml
        // version='1.0' ?>" gives target "xml" and data "version='1.0'", trailing space trimmed.
        const size_t end = m_s.find(u"?>", m_pos);
        if (end == std::u16string::npos) return false;
        if (m_pos < end && !IsSpace(m_s[m_pos])) return false;
        SkipSpace();
        std::u16string data = m_pos < end ? m_s.substr(m_pos, end - m_pos) : std::u16string();
        while (!data.empty() && IsSpace(data.back())) data.pop_back();
        node = std::make_shared<CXmlNode>(CXmlNode::kProcessingInstruction, target, data);
        m_pos = end + 2;
        return true;
    }

    // Reads a reference after '&' into out.
    bool ParseReference(std::u16string& out)
    {
        // The ';' must come within ten characters; "&#x1F600;" gives ref "#x1F600" and one
        // surrogate pair.
        const size_t semi = m_s.find(u';', m_pos);
        if (semi == std::u16string::npos || semi - m_pos > 10) return false;
        const std::u16string ref = m_s.substr(m_pos, semi - m_pos);
        m_pos = semi + 1;
        if (ref == u"lt")
            out += u'<';
        else if (ref == u"gt")
            out += u'>';
        else if (ref == u"amp")
            out += u'&';
        else if (ref == u"quot")
            out += u'"';
        else if (ref == u"apos")
            out += u'\'';
        else if (ref.size() >= 2 && ref[0] == u'#') {
            // Only a lowercase 'x' marks hex, so "&#X41;" fails as 'X' is no digit.
            const bool hex = ref[1] == u'x';
            size_t i = hex ? 2 : 1;
            if (i >= ref.size()) return false;
            unsigned long cp = 0;
            for (; i < ref.size(); ++i) {
                const char16_t c = ref[i];
                int digit;
                if (c >= u'0' && c <= u'9')
                    digit = c - u'0';
                else if (hex && c >= u'a' && c <= u'f')
                    digit = c - u'a' + 10;
                else if (hex && c >= u'A' && c <= u'F')
                    digit = c - u'A' + 10;
                else
                    return false;
                cp = cp * (hex ? 16 : 10) + (unsigned long)digit;
                // Checked after every digit, so cp stays small and cannot overflow.
                if (cp > 0x10FFFF) return false;
            }
            // "&#0;" and references to surrogate values are refused.
            if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
            AppendCodePoint(out, cp);
        } else {
            return false;
        }
        return true;
    }

    bool ParseText(std::u16string& text)
    {
        // Text runs up to the next '<' or the end, references expanded as they are read.
        while (m_pos < m_s.size() && m_s[m_pos] != u'<') {
            if (m_s[m_pos] == u'&') {
                ++m_pos;
                if (!ParseReference(text)) return false;
            } else {
                text += m_s[m_pos++];
            }
        }
        return true;
    }

    bool ParseStartTag(CXmlNodePtr& element, bool& empty)
    {
        ++m_pos;
        std::u16string name;
        if (!ParseName(name)) return false;
        element = std::make_shared<CXmlNode>(CXmlNode::kElement, name);
        for (;;) {
            // before lets the loop demand white space between the name and each attribute.
            const size_t before = m_pos;
            SkipSpace();
            if (Take(u'>')) return true;
            if (Starts(u"/>")) {
                m_pos += 2;
                empty = true;
                return true;
            }
            if (m_pos == before) return false;  // attributes are separated by white space
            std::u16string attrName, value;
            if (!ParseName(attrName)) return false;
            SkipSpace();
            if (!Take(u'=')) return false;
            SkipSpace();
            if (m_pos >= m_s.size() || (m_s[m_pos] != u'"' && m_s[m_pos] != u'\'')) return false;
            const char16_t quote = m_s[m_pos++];
            while (m_pos < m_s.size() && m_s[m_pos] != quote) {
                const char16_t c = m_s[m_pos];
                // A raw '<' in a value fails; white space inside values is kept as it stands.
                if (c == u'<') return false;
                if (c == u'&') {
                    ++m_pos;
                    if (!ParseReference(value)) return false;
                } else {
                    value += c;
                    ++m_pos;
                }
            }
            if (!Take(quote)) return false;
            // Attribute names are not checked for repeats; each is kept in order.
            element->Attributes().emplace_back(attrName, value);
        }
    }

    // Text next to text (a CDATA section beside character data) joins one
    // node; character data of white space alone is layout and left out. The
    // pieces gather here until another node or the parent's end follows, so
    // that joining many of them costs no more than reading them.
    void AddText(CXmlNode& parent, const std::u16string& text, bool cdata)
    {
        // Text for a different parent first flushes what was gathered for the last one.
        if (text.empty()) return;
        if (m_textParent != &parent) FlushText(false);
        m_textParent = &parent;
        // White space alone is kept aside only until real text arrives and is dropped after it: in
        // "<a>  <![CDATA[v]]>  </a>" the first blanks go to m_space, "v" to m_text, the later
        // blanks nowhere, and the text node is "v".
        if (cdata || !IsAllSpace(text))
            m_text += text;
        else if (m_text.empty())
            m_space += text;
    }

    // keepSpace: an element whose only content is white space keeps it as
    // its text (a field of blanks).
    void FlushText(bool keepSpace)
    {
        // keepSpace is true only at the end tag of an element with no children, so m_space alone
        // becomes that element's text.
        if (m_textParent) {
            if (!m_text.empty())
                m_textParent->AppendChild(std::make_shared<CXmlNode>(CXmlNode::kText, kNameText, m_text));
            else if (keepSpace && !m_space.empty())
                m_textParent->AppendChild(std::make_shared<CXmlNode>(CXmlNode::kText, kNameText, m_space));
        }
        m_textParent = nullptr;
        m_text.clear();
        m_space.clear();
    }

    std::u16string m_s;
    size_t m_pos = 0;
    bool m_upToRootEnd;
    bool m_restIgnored = false;
    std::vector<CXmlNodePtr> m_open;  // open elements, innermost last
    bool m_haveRoot = false;
    CXmlNode* m_textParent = nullptr;  // where the gathered text goes
    std::u16string m_text;
    std::u16string m_space;  // white space alone, gathered while m_text is empty
};

}  // namespace

// Decodes strictly; a failure on an odd byte count, when reading up to the root's end, is tried
// again without the last byte, which counts as ignored rest.
bool ParseXmlBytes(const std::string& bytes, const CXmlNodePtr& document, bool upToRootEnd, bool* restIgnored)
{
    if (restIgnored) *restIgnored = false;
    std::u16string text;
    if (!DecodeBytes(bytes, text)) {
        // A write cut short after the root's end may leave half a UTF-16
        // character at the very end.
        if (!upToRootEnd || bytes.size() % 2 == 0 || !DecodeBytes(bytes.substr(0, bytes.size() - 1), text))
            return false;
        if (restIgnored) *restIgnored = true;
    }
    Parser parser(std::move(text), upToRootEnd);
    const bool parsed = parser.Parse(document);
    // Ignored rest is either that dropped byte or anything but white space after the root.
    if (restIgnored) *restIgnored = *restIgnored || parser.RestIgnored();
    return parsed;
}

bool RecoverXmlBytes(const std::string& bytes, const CXmlNodePtr& document, size_t keptLevels, bool upToRootEnd,
                     bool& damaged)
{
    std::u16string text;
    bool cut = false;
    // With cut given, decoding always succeeds, keeping the text before the first byte that does
    // not decode.
    DecodeBytes(bytes, text, &cut);
    Parser parser(std::move(text), upToRootEnd);
    const bool parsed = parser.Parse(document);
    // Damaged when bytes were cut, the parse failed, or anything followed the root; a full parse
    // returns true with the tree kept whole even when damaged.
    damaged = cut || !parsed || parser.RestIgnored();
    if (parsed) return true;
    // The document already holds the partial tree Parse built; this cuts it back to the kept
    // levels.
    return parser.KeepWholeBeforeDamage(document, keptLevels);
}
