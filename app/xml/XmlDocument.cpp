/*
 * Keeps an XML tree of shared-pointer nodes with raw parent links and turns it into UTF-16LE
 * bytes. Tree edits keep each child's m_parent in step with its parent's m_children. The
 * destructor, GetText and Serialise walk the tree with explicit stacks, so depth is bounded by
 * memory, not by the call stack. LoadBytes and LoadWholeBeforeDamage refill the document node
 * through the parser and empty it on failure. SaveBytes writes each top-level node followed by CR
 * LF after a byte-order mark, and SaveBytesAround splits that same output around one element so
 * callers can supply its children as bytes.
 */
#include "app/xml/XmlDocument.h"

#include <algorithm>
#include <functional>

#include "app/xml/XmlParser.h"

namespace {

const char16_t kNameText[] = u"#text";
const char16_t kNameDocument[] = u"#document";

// Escapes markup characters everywhere, and CR too, since an XML parser turns a literal CR or CR
// LF into LF. In attributes it also escapes the quote that delimits the value, and newline and
// tab, which attribute-value normalisation would otherwise turn into spaces.
void AppendEscaped(std::u16string& out, const std::u16string& text, bool attribute)
{
    for (char16_t c : text) {
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'\r': out += u"&#13;"; break;
        case u'"':
            if (attribute)
                out += u"&quot;";
            else
                out += c;
            break;
        case u'\n':
        case u'\t':
            if (attribute)
                out += c == u'\n' ? u"&#10;" : u"&#9;";
            else
                out += c;
            break;
        default: out += c;
        }
    }
}

// An element's start tag with its attributes; "/>" ends it when the element
// holds nothing, unless open asks for a start tag that an end tag follows.
void AppendStartTag(std::u16string& out, const CXmlNode& n, bool open = false)
{
    out += u'<';
    out += n.GetName();
    for (const auto& a : n.Attributes()) {
        out += u' ';
        out += a.first;
        out += u"=\"";
        AppendEscaped(out, a.second, true);
        out += u'"';
    }
    // With open set, ">" is written even for a childless element, so that SaveBytesAround can
    // follow it with a matching end tag.
    out += n.GetChildren().empty() && !open ? u"/>" : u">";
}

void AppendEndTag(std::u16string& out, const CXmlNode& n)
{
    out += u"</";
    out += n.GetName();
    out += u'>';
}

// Writes without recursion, so that any depth a file was read with can be
// written back.
void Serialise(const CXmlNode& top, std::u16string& out)
{
    // next is the index of the next child to visit; a value of 0 also marks a node not yet
    // started, so its start tag is written only once.
    struct Frame {
        const CXmlNode* node;
        size_t next;
    };
    std::vector<Frame> stack;
    stack.push_back({&top, 0});
    while (!stack.empty()) {
        Frame& f = stack.back();
        const CXmlNode& n = *f.node;
        if (f.next == 0) {
            switch (n.GetType()) {
            case CXmlNode::kText:
                // Text, comment and instruction nodes have no children and are finished at once;
                // comment and instruction bodies are written as stored, without escaping.
                AppendEscaped(out, n.GetValue(), false);
                stack.pop_back();
                continue;
            case CXmlNode::kComment:
                out += u"<!--";
                out += n.GetValue();
                out += u"-->";
                stack.pop_back();
                continue;
            case CXmlNode::kProcessingInstruction:
                out += u"<?";
                out += n.GetName();
                if (!n.GetValue().empty()) {
                    out += u' ';
                    out += n.GetValue();
                }
                out += u"?>";
                stack.pop_back();
                continue;
            default: break;
            }
            AppendStartTag(out, n);
            if (n.GetChildren().empty()) {
                stack.pop_back();
                continue;
            }
        }
        // Each pass pushes one child and returns to the loop. The parent's frame is met again once
        // that child is done, and its end tag is written when next has passed the last child.
        if (f.next < n.GetChildren().size()) {
            const CXmlNode* child = n.GetChildren()[f.next++].get();
            stack.push_back({child, 0});
            continue;
        }
        AppendEndTag(out, n);
        stack.pop_back();
    }
}

void AppendLeBytes(std::string& out, const std::u16string& text)
{
    // Two bytes per code unit, low byte first: u'A' (0x0041) becomes 0x41, 0x00. The buffer's size
    // is even, so it fills exactly and is flushed before the next unit.
    char buffer[1024];
    size_t n = 0;
    for (char16_t c : text) {
        buffer[n++] = (char)(c & 0xFF);
        buffer[n++] = (char)(c >> 8);
        if (n == sizeof buffer) {
            out.append(buffer, n);
            n = 0;
        }
    }
    out.append(buffer, n);
}

}  // namespace

CXmlNode::CXmlNode(NodeType type, const std::u16string& name, const std::u16string& value)
    : m_type(type), m_name(name), m_value(value)
{}

CXmlNode::~CXmlNode()
{
    // Frees a deep tree level by level instead of by recursion.
    std::vector<CXmlNodePtr> pending;
    // Taking the children out first leaves this node's own vector with nothing to free when it is
    // destroyed.
    pending.swap(m_children);
    while (!pending.empty()) {
        CXmlNodePtr node = std::move(pending.back());
        pending.pop_back();
        node->m_parent = nullptr;
        // When pending holds the only reference, the node's children are moved into pending before
        // the node is released at the end of the pass, so freeing it never recurses. A node still
        // held elsewhere keeps its subtree and loses only its parent link.
        if (node.use_count() == 1) {
            for (auto& child : node->m_children) pending.push_back(std::move(child));
            node->m_children.clear();
        }
    }
}

std::u16string CXmlNode::GetText() const
{
    // Text, comment and instruction nodes give their value. Elements and the document collect the
    // text nodes below them in document order; children are pushed in reverse so the first is
    // popped first.
    if (m_type != kElement && m_type != kDocument) return m_value;
    std::u16string text;
    std::vector<const CXmlNode*> stack(1, this);
    while (!stack.empty()) {
        const CXmlNode* n = stack.back();
        stack.pop_back();
        if (n->m_type == kText) text += n->m_value;
        for (auto it = n->m_children.rbegin(); it != n->m_children.rend(); ++it) stack.push_back(it->get());
    }
    return text;
}

void CXmlNode::SetText(const std::u16string& text)
{
    // Only elements change; for any other node this does nothing.
    if (m_type != kElement) return;
    RemoveAllChildren();
    if (!text.empty()) AppendChild(std::make_shared<CXmlNode>(kText, kNameText, text));
}

bool CXmlNode::IsSelfOrAncestor(const CXmlNode* node) const
{
    // A node without children can only be an ancestor by being this node.
    if (node->m_children.empty()) return node == this;
    // Walks up from this node; finding node means that appending it here would make a cycle.
    for (const CXmlNode* n = this; n; n = n->m_parent)
        if (n == node) return true;
    return false;
}

bool CXmlNode::AppendChild(const CXmlNodePtr& child)
{
    // Only elements and the document hold children.
    if (!child || (m_type != kElement && m_type != kDocument) || IsSelfOrAncestor(child.get()) ||
        child->m_type == kDocument)
        return false;
    // Keeps the child alive while it leaves its old parent, for the case where the caller's
    // pointer is that parent's own vector entry, which RemoveChild erases.
    const CXmlNodePtr keep = child;
    // A node already under this parent is taken out and appended again at the end.
    if (child->m_parent) child->m_parent->RemoveChild(child.get());
    child->m_parent = this;
    m_children.push_back(child);
    return true;
}

bool CXmlNode::RemoveChild(const CXmlNode* child)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == child) {
            (*it)->m_parent = nullptr;
            m_children.erase(it);
            return true;
        }
    }
    return false;
}

size_t CXmlNode::RemoveChildrenIf(const std::function<bool(const CXmlNode&)>& remove)
{
    // stable_partition moves the kept children to the front in their order; the ones from kept on
    // are detached and erased.
    const auto kept = std::stable_partition(m_children.begin(), m_children.end(),
                                            [&remove](const CXmlNodePtr& c) { return !remove(*c); });
    const size_t removed = (size_t)(m_children.end() - kept);
    for (auto it = kept; it != m_children.end(); ++it) (*it)->m_parent = nullptr;
    m_children.erase(kept, m_children.end());
    return removed;
}

void CXmlNode::RemoveAllChildren()
{
    for (auto& c : m_children) c->m_parent = nullptr;
    m_children.clear();
}

CXmlDocument::CXmlDocument() : m_document(std::make_shared<CXmlNode>(CXmlNode::kDocument, kNameDocument)) {}

CXmlNodePtr CXmlDocument::CreateElement(const std::u16string& name) const
{
    return std::make_shared<CXmlNode>(CXmlNode::kElement, name);
}

CXmlNodePtr CXmlDocument::CreateProcessingInstruction(const std::u16string& target, const std::u16string& data) const
{
    return std::make_shared<CXmlNode>(CXmlNode::kProcessingInstruction, target, data);
}

bool CXmlDocument::LoadBytes(const std::string& bytes, bool upToRootEnd, bool* restIgnored)
{
    // Emptied first so that nothing from a previous load mixes with the parsed nodes.
    m_document->RemoveAllChildren();
    if (!ParseXmlBytes(bytes, m_document, upToRootEnd, restIgnored)) {
        // A failed parse may already have added nodes; they are dropped so the document is left
        // empty.
        m_document->RemoveAllChildren();
        return false;
    }
    return true;
}

bool CXmlDocument::LoadWholeBeforeDamage(const std::string& bytes, size_t keptLevels, bool upToRootEnd, bool& damaged)
{
    m_document->RemoveAllChildren();
    if (!RecoverXmlBytes(bytes, m_document, keptLevels, upToRootEnd, damaged)) {
        m_document->RemoveAllChildren();
        return false;
    }
    return true;
}

std::string CXmlDocument::SaveBytes() const
{
    std::u16string text;
    for (const auto& child : m_document->GetChildren()) {
        Serialise(*child, text);
        text += u"\r\n";
    }
    // The UTF-16LE byte-order mark comes first.
    std::string bytes("\xFF\xFE");
    AppendLeBytes(bytes, text);
    return bytes;
}

bool CXmlDocument::SaveBytesAround(const CXmlNode& element, std::string& head, std::string& tail, bool childless) const
{
    // Only a top-level element qualifies. Without childless it must hold children, because
    // SaveBytes writes a childless element as a single "/>" tag, which head and tail could not
    // rebuild.
    if (element.GetParent() != m_document.get() || element.GetType() != CXmlNode::kElement ||
        (element.GetChildren().empty() && !childless))
        return false;
    std::u16string before, after;
    std::u16string* out = &before;
    // Nodes before the element go to before; the element's end tag and everything after it go to
    // after. Each top-level node still ends with CR LF, so tail begins with the end tag and its CR
    // LF.
    for (const auto& child : m_document->GetChildren()) {
        if (child.get() == &element) {
            AppendStartTag(before, element, true);
            AppendEndTag(after, element);
            out = &after;
        } else {
            Serialise(*child, *out);
        }
        *out += u"\r\n";
    }
    // Only head carries the byte-order mark, and the element's children are in neither part.
    head = "\xFF\xFE";
    AppendLeBytes(head, before);
    tail.clear();
    AppendLeBytes(tail, after);
    return true;
}

void AppendXmlBytes(std::string& out, const CXmlNode& node)
{
    std::u16string text;
    Serialise(node, text);
    AppendLeBytes(out, text);
}

std::string Utf16LeBytes(const std::u16string& text)
{
    std::string out;
    AppendLeBytes(out, text);
    return out;
}

// Writes the same characters Serialise gives for an element holding one text node, or "<name/>"
// for empty text.
void AppendXmlTextElement(std::u16string& out, const std::u16string& name, const std::u16string& text)
{
    out += u'<';
    out += name;
    if (text.empty()) {
        out += u"/>";
        return;
    }
    out += u'>';
    AppendEscaped(out, text, false);
    out += u"</";
    out += name;
    out += u'>';
}

void AppendUtf16LeBytes(std::string& out, const std::u16string& text) { AppendLeBytes(out, text); }
