#include "document/inventory_database.h"

#include "document/file_access.h"
#include "document/strict_parser.h"
#include "document/structure_check.h"
#include "document/text_encoding.h"
#include "document/xml_characters.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <system_error>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace vorsel {

namespace {

constexpr unsigned int kFormatOptions = pugi::format_raw | pugi::format_no_declaration;

std::string positionalName(const char* prefix, int number)
{
    std::string name(prefix);
    name += std::to_string(number);
    return name;
}

class StringWriter : public pugi::xml_writer
{
public:
    explicit StringWriter(std::string& text)
        : m_text(text)
    {
    }
    void write(const void* data, size_t size) override { m_text.append(static_cast<const char*>(data), size); }

private:
    std::string& m_text;
};

// pugixml writes a carriage return in text as it is, which the next load reads as a line end; written as a character
// reference it loads as the carriage return it was. Attribute values already come with theirs escaped, and names
// cannot hold one, so every carriage return that reaches the file is in text.
class CarriageReturnEscaper : public pugi::xml_writer
{
public:
    explicit CarriageReturnEscaper(pugi::xml_writer& out)
        : m_out(out)
    {
    }

    void write(const void* data, size_t size) override
    {
        const char* p = static_cast<const char*>(data);
        const char* const end = p + size;
        while (p < end) {
            const char* found = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
            if (!found) {
                m_out.write(p, static_cast<std::size_t>(end - p));
                return;
            }
            if (found > p)
                m_out.write(p, static_cast<std::size_t>(found - p));
            m_out.write("&#13;", 5);
            p = found + 1;
        }
    }

private:
    pugi::xml_writer& m_out;
};

// Writes the document as pugixml's save() would, leaving out the element where recorded removals are kept.
void writeTree(const pugi::xml_document& document, pugi::xml_node graveyard, pugi::xml_writer& out)
{
    CarriageReturnEscaper writer(out);
    if (!graveyard) {
        document.save(writer, "", kFormatOptions, pugi::encoding_utf8);
        return;
    }
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node != graveyard)
            node.print(writer, "", kFormatOptions, pugi::encoding_utf8);
    }
}

} // namespace

const char* attributeName(Attribute attribute)
{
    switch (attribute) {
    case Attribute::Number:
        return "number";
    case Attribute::Name:
        return "name";
    case Attribute::Description:
        return "description";
    case Attribute::Person:
        return "person";
    }
    return "";
}

// For each parent that has been searched, its children by name: the first child of each name in document order and
// how many children carry that name, so that removing the first of several can find its successor. The node pointers
// are pugixml's own; pugixml reuses the memory of removed nodes, so the entries of a removed subtree must go with it.
struct InventoryDatabase::Index
{
    struct Entry
    {
        pugi::xml_node_struct* first;
        std::size_t count;
    };
    using Children = std::unordered_map<std::string, Entry>;

    std::unordered_map<const pugi::xml_node_struct*, Children> parents;

    Children& childrenOf(Element parent)
    {
        const auto found = parents.find(parent.internal_object());
        if (found != parents.end())
            return found->second;
        Children& children = parents[parent.internal_object()];
        children.reserve(static_cast<std::size_t>(childCount(parent)));
        for (Element node = parent.first_child(); node; node = node.next_sibling()) {
            // Comments and processing instructions are never rooms or items, whatever they are called.
            if (node.type() != pugi::node_element)
                continue;
            Entry& entry = children.try_emplace(node.name(), Entry{node.internal_object(), 0}).first->second;
            ++entry.count;
        }
        return children;
    }

    Children* builtChildrenOf(Element parent)
    {
        const auto found = parents.find(parent.internal_object());
        return found == parents.end() ? nullptr : &found->second;
    }

    void added(Element parent, Element node)
    {
        if (Children* children = builtChildrenOf(parent))
            added(*children, node);
    }

    static void added(Children& children, Element node)
    {
        if (node.type() != pugi::node_element)
            return;
        Entry& entry = children.try_emplace(node.name(), Entry{node.internal_object(), 0}).first->second;
        ++entry.count;
    }

    // For a node that has come to stand anywhere among its parent's children. Where the name is taken already, the
    // first of the name may have changed, and the parent's entry is left to be rebuilt from the tree.
    void addedAnywhere(Element parent, Element node)
    {
        Children* children = builtChildrenOf(parent);
        if (!children || node.type() != pugi::node_element)
            return;
        if (children->find(node.name()) == children->end())
            children->emplace(node.name(), Entry{node.internal_object(), 1});
        else
            parents.erase(parent.internal_object());
    }

    // Called while `node` still stands among its parent's children.
    void leaving(Element parent, Element node)
    {
        if (Children* children = builtChildrenOf(parent))
            leaving(*children, node);
    }

    static void leaving(Children& children, Element node)
    {
        if (node.type() != pugi::node_element)
            return;
        const auto found = children.find(node.name());
        if (found == children.end())
            return;
        Entry& entry = found->second;
        if (--entry.count == 0) {
            children.erase(found);
            return;
        }
        if (entry.first == node.internal_object()) {
            Element next = node.next_sibling(node.name());
            entry.first = next.internal_object();
        }
    }

    void forgetSubtree(Element top)
    {
        if (parents.empty())
            return;
        parents.erase(top.internal_object());
        // Iterative walk in document order; removed subtrees can be deep and the stack is not.
        Element node = top.first_child();
        while (node && node != top) {
            parents.erase(node.internal_object());
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
            while (node != top && !node.next_sibling())
                node = node.parent();
            if (node != top)
                node = node.next_sibling();
        }
    }
};

struct ChangeRecord::Change
{
    enum class Kind : unsigned char;
    explicit Change(Kind kind)
        : kind(kind)
    {
    }

    enum class Kind : unsigned char {
        Value, // `name`: attribute; `before`, `after`: its values
        NewAttribute, // `name`: attribute appended, with the value `after`
        Attributes, // all attributes replaced: `names`/`values` before, `newNames`/`newValues` after
        Insert, // `node` added after `previous` under `parent`
        Remove, // `node` taken from after `previous` under `parent`
        Move, // `node` from after `previous` under `parent` to after `newPrevious` under `newParent`
        Rename, // `before`, `after`: the names
        Arrange, // children of `node`: `children`/`names` before, `newChildren`/`newNames` after
    };
    Kind kind;
    pugi::xml_node_struct* node = nullptr;
    pugi::xml_node_struct* parent = nullptr;
    pugi::xml_node_struct* previous = nullptr;
    pugi::xml_node_struct* newParent = nullptr;
    pugi::xml_node_struct* newPrevious = nullptr;
    std::string name;
    std::string before;
    std::string after;
    std::vector<pugi::xml_node_struct*> children;
    std::vector<pugi::xml_node_struct*> newChildren;
    std::vector<std::string> names;
    std::vector<std::string> newNames;
    std::vector<std::string> values;
    std::vector<std::string> newValues;

    std::size_t footprint() const
    {
        std::size_t bytes = sizeof(Change) + name.capacity() + before.capacity() + after.capacity()
            + (children.capacity() + newChildren.capacity()) * sizeof(void*);
        for (const std::vector<std::string>* texts : {&names, &newNames, &values, &newValues}) {
            for (const std::string& text : *texts)
                bytes += sizeof(std::string) + text.capacity();
        }
        return bytes;
    }
};

ChangeRecord::ChangeRecord() = default;
ChangeRecord::~ChangeRecord() = default;
ChangeRecord::ChangeRecord(ChangeRecord&&) noexcept = default;
ChangeRecord& ChangeRecord::operator=(ChangeRecord&&) noexcept = default;

bool ChangeRecord::empty() const
{
    return m_changes.empty();
}

void ChangeRecord::absorb(ChangeRecord&& later)
{
    m_changes.reserve(m_changes.size() + later.m_changes.size());
    for (Change& change : later.m_changes)
        m_changes.push_back(std::move(change));
    m_footprint += later.m_footprint;
    later.m_changes.clear();
    later.m_created.clear();
    later.m_referenced.clear();
    later.m_footprint = 0;
}

namespace {

// About what an element and everything under it take in memory, for the footprint of a record that keeps it.
std::size_t subtreeFootprint(Element top)
{
    std::size_t bytes = 0;
    for (Element node = top; node;) {
        bytes += 64 + std::strlen(node.name()) + std::strlen(node.value());
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
            bytes += 48 + std::strlen(attribute.name()) + std::strlen(attribute.value());
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != top && !node.next_sibling())
            node = node.parent();
        node = node == top ? Element() : node.next_sibling();
    }
    return bytes;
}

} // namespace

InventoryDatabase::InventoryDatabase()
    : m_index(std::make_unique<Index>())
{
}

InventoryDatabase::~InventoryDatabase() = default;

void InventoryDatabase::writeEmptyFile(const std::string& path)
{
    static const char kEmptyDatabase[] = "<baza/>\r\n";
    detail::replaceFileAtomically(path, DatabaseError::Operation::WriteEmptyFile, [](pugi::xml_writer& writer) {
        writer.write(kEmptyDatabase, sizeof(kEmptyDatabase) - 1);
    });
}

namespace {

std::unique_ptr<pugi::xml_document> parseDocument(detail::ParseBuffer buffer, const std::string& path)
{
    const detail::SourceEncoding encoding = detail::detectEncoding(buffer.data(), buffer.size());
    if (!encoding.name.empty()) {
        const std::string text = detail::convertToUtf8(buffer.data() + encoding.skipBytes,
                                                       buffer.size() - encoding.skipBytes, encoding.name, path);
        buffer = detail::ParseBuffer(text.data(), text.size());
    }
    return detail::parseStrictly(std::move(buffer), path);
}

// The UTF-8 text a tree is parsed from, for finding the line of a refused element; the parse itself works on the
// buffer in place.
std::string utf8Text(const char* data, std::size_t size, const std::string& path)
{
    const detail::SourceEncoding encoding = detail::detectEncoding(data, size);
    if (encoding.name.empty())
        return std::string(data, size);
    return detail::convertToUtf8(data + encoding.skipBytes, size - encoding.skipBytes, encoding.name, path);
}

} // namespace

FileVersion InventoryDatabase::load(const std::string& path)
{
    unload();
    FileVersion identity;
    int descriptor = -1;
    detail::ParseBuffer buffer = detail::readWholeFile(path, &identity, &descriptor);
    const std::unique_ptr<int, void (*)(int*)> closer(&descriptor, [](int* fd) { ::close(*fd); });
    std::unique_ptr<pugi::xml_document> document;
    if (detail::detectEncoding(buffer.data(), buffer.size()).name.empty())
        document = detail::parseFileStrictly(std::move(buffer), identity.contentHash, descriptor, path);
    else
        document = parseDocument(std::move(buffer), path);
    // The file is read again only to name the line of a fault.
    detail::checkStructure(*document, path, [&path] {
        const detail::ParseBuffer again = detail::readWholeFile(path);
        return utf8Text(again.data(), again.size(), path);
    });
    m_document = std::move(document);
    m_graveyard = pugi::xml_node();
    m_recording = nullptr;
    changed();
    markSaved();
    return identity;
}

void InventoryDatabase::loadFromBuffer(const std::string& contents, const std::string& pathForErrors)
{
    unload();
    std::unique_ptr<pugi::xml_document> document
        = parseDocument(detail::ParseBuffer(contents.data(), contents.size()), pathForErrors);
    detail::checkStructure(*document, pathForErrors,
                           [&] { return utf8Text(contents.data(), contents.size(), pathForErrors); });
    m_document = std::move(document);
    m_graveyard = pugi::xml_node();
    m_recording = nullptr;
    changed();
    markSaved();
}

void InventoryDatabase::unload()
{
    m_recording = nullptr;
    m_graveyard = pugi::xml_node();
    m_index->parents.clear();
    if (m_document)
        changed();
    m_document.reset();
}

bool InventoryDatabase::isLoaded() const
{
    return m_document != nullptr;
}

void InventoryDatabase::swap(InventoryDatabase& other) noexcept
{
    // Each tree keeps whether it is saved; the change counts of both move on past either, since each database now
    // holds a tree it did not hold before.
    const bool thisUnsaved = hasUnsavedChanges();
    const bool otherUnsaved = other.hasUnsavedChanges();
    m_document.swap(other.m_document);
    std::swap(m_graveyard, other.m_graveyard);
    m_recording = other.m_recording = nullptr;
    m_index.swap(other.m_index);
    const std::uint64_t next = std::max(m_changeCount, other.m_changeCount) + 1;
    m_changeCount = other.m_changeCount = next;
    m_savedChangeCount = otherUnsaved ? next - 1 : next;
    other.m_savedChangeCount = thisUnsaved ? next - 1 : next;
}

FileVersion InventoryDatabase::save(const std::string& path)
{
    const FileVersion written = saveCopy(path);
    markSaved();
    return written;
}

FileVersion InventoryDatabase::save(const std::string& path, const std::function<void()>& alongside)
{
    std::future<FileVersion> writing;
    try {
        writing = std::async(std::launch::async, [this, &path] { return saveCopy(path); });
    } catch (const std::system_error&) {
        // No thread to be had: one after the other, as a plain save and what follows it.
        const FileVersion written = save(path);
        alongside();
        return written;
    }
    try {
        alongside();
    } catch (...) {
        // The file may be written all the same, and whether the tree counts as saved must follow it.
        try {
            writing.get();
            markSaved();
        } catch (...) {
        }
        throw;
    }
    const FileVersion written = writing.get();
    markSaved();
    return written;
}

FileVersion InventoryDatabase::saveCopy(const std::string& path, LinkHandling links) const
{
    if (!m_document) {
        throw DatabaseError(DatabaseError::Operation::Save, path, "no database is open", 0,
                            DatabaseError::Cause::NoDatabase);
    }
    return detail::replaceFileAtomically(
        path, DatabaseError::Operation::Save, [this](pugi::xml_writer& writer) { writeTree(*m_document, m_graveyard, writer); },
        links);
}

std::string InventoryDatabase::serialize() const
{
    std::string text;
    if (m_document) {
        StringWriter writer(text);
        writeTree(*m_document, m_graveyard, writer);
    }
    return text;
}

void InventoryDatabase::serialize(ByteSink& sink) const
{
    struct SinkWriter : pugi::xml_writer
    {
        explicit SinkWriter(ByteSink& to)
            : sink(to)
        {
        }
        void write(const void* data, size_t size) override { sink.write(data, size); }
        ByteSink& sink;
    };
    if (m_document) {
        SinkWriter writer(sink);
        writeTree(*m_document, m_graveyard, writer);
    }
}

std::uint64_t InventoryDatabase::changeCount() const
{
    return m_changeCount;
}

bool InventoryDatabase::hasUnsavedChanges() const
{
    return m_document && m_changeCount != m_savedChangeCount;
}

Element InventoryDatabase::root() const
{
    return m_document ? m_document->document_element() : Element();
}

int InventoryDatabase::roomCount() const
{
    return childCount(root());
}

Element InventoryDatabase::room(int k)
{
    return child(root(), positionalName("room", k));
}

int InventoryDatabase::itemCount(int k)
{
    return childCount(room(k));
}

Element InventoryDatabase::item(int k, int j)
{
    return child(room(k), positionalName("object", j));
}

Element InventoryDatabase::child(Element parent, const std::string& name)
{
    const Element found = findChild(parent, name);
    return found ? found : appendChild(parent, name);
}

Element InventoryDatabase::findChild(Element parent, const std::string& name) const
{
    if (!parent || name.empty())
        return Element();
    const Index::Children& children = m_index->childrenOf(parent);
    const auto found = children.find(name);
    return found == children.end() ? Element() : Element(found->second.first);
}

int InventoryDatabase::childCount(Element parent)
{
    int count = 0;
    for (Element node = parent.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element)
            ++count;
    }
    return count;
}

std::string InventoryDatabase::attribute(Element element, Attribute attribute)
{
    return element.attribute(attributeName(attribute)).value();
}

void InventoryDatabase::checkStorable(const std::string& text)
{
    // Written as a character reference it would still make the file one that no loader opens.
    const std::size_t forbidden = firstCharacterXmlCannotHold(text);
    if (forbidden != std::string::npos) {
        const std::string character = describeCharacterAt(text, forbidden);
        throw DatabaseError(DatabaseError::Operation::ChangeTree, std::string(),
                            "the value holds " + character + ", which an XML file cannot hold", 0,
                            DatabaseError::Cause::CharacterXmlCannotHold, character);
    }
}

void InventoryDatabase::setAttribute(Element element, Attribute attribute, const std::string& text)
{
    checkStorable(text);
    setAttributeFromTree(element, attribute, text);
}

void InventoryDatabase::fourAttributes(Element element, const char* (&values)[4])
{
    // An element that starts with the four in their usual order, as every element this program writes does, gives
    // them without a search by name.
    pugi::xml_attribute inOrder = element.first_attribute();
    for (int a = 0; a < 4; ++a) {
        const char* name = attributeName(kAllAttributes[a]);
        if (inOrder && std::strcmp(inOrder.name(), name) == 0) {
            values[a] = inOrder.value();
            inOrder = inOrder.next_attribute();
        } else {
            values[a] = element.attribute(name).value();
            inOrder = pugi::xml_attribute();
        }
    }
}

void InventoryDatabase::setAttributeFromTree(Element element, Attribute attribute, std::string_view text)
{
    const char* name = attributeName(attribute);
    pugi::xml_attribute target = element.attribute(name);
    const bool appended = !target;
    if (appended)
        target = element.append_attribute(name);
    else if (text == target.value())
        return;
    if (m_recording && !created(element)) {
        ChangeRecord::Change change(appended ? ChangeRecord::Change::Kind::NewAttribute
                                             : ChangeRecord::Change::Kind::Value);
        change.node = element.internal_object();
        change.name = name;
        if (!appended)
            change.before = target.value();
        change.after = std::string(text);
        noteChange(std::move(change));
    }
    target.set_value(text.data(), text.size());
    changed();
}

void InventoryDatabase::setFourAttributesFromTree(Element element, const std::string_view (&values)[4])
{
    // Where the element starts with the four in their usual order, as every element this program writes does, each
    // one is the first of its name and can be set where it stands, without a search by name.
    pugi::xml_attribute target = element.first_attribute();
    int a = 0;
    for (; a < 4 && target && std::strcmp(target.name(), attributeName(kAllAttributes[a])) == 0; ++a) {
        if (values[a] != target.value()) {
            if (m_recording && !created(element)) {
                ChangeRecord::Change change(ChangeRecord::Change::Kind::Value);
                change.node = element.internal_object();
                change.name = target.name();
                change.before = target.value();
                change.after = std::string(values[a]);
                noteChange(std::move(change));
            }
            target.set_value(values[a].data(), values[a].size());
            changed();
        }
        target = target.next_attribute();
    }
    for (; a < 4; ++a)
        setAttributeFromTree(element, kAllAttributes[a], values[a]);
}

void InventoryDatabase::copyFourAttributes(Element to, Element from)
{
    for (Attribute each : kAllAttributes)
        setAttribute(to, each, attribute(from, each));
}

Element InventoryDatabase::appendRoom(int number)
{
    return appendChild(root(), positionalName("room", number));
}

Element InventoryDatabase::appendItem(int k, int number)
{
    return appendChild(room(k), positionalName("object", number));
}

Element InventoryDatabase::appendChild(Element parent, const std::string& name)
{
    if (name.empty())
        throw DatabaseError("cannot add an element without a name");
    const Element node = parent.append_child(name.c_str());
    if (node) {
        m_index->added(parent, node);
        if (m_recording) {
            if (!created(parent)) {
                ChangeRecord::Change change(ChangeRecord::Change::Kind::Insert);
                change.node = node.internal_object();
                change.parent = parent.internal_object();
                change.previous = node.previous_sibling().internal_object();
                noteChange(std::move(change));
            }
            m_recording->m_created.insert(node.internal_object());
        }
        changed();
    }
    return node;
}

void InventoryDatabase::removeChild(Element parent, const std::string& name)
{
    const Element node = findChild(parent, name);
    if (node)
        removeElement(node);
}

void InventoryDatabase::removeElement(Element node)
{
    Element parent = node.parent();
    if (!node || !parent)
        return;
    m_index->leaving(parent, node);
    // An element added within the record, into an element added within it, and named by no recorded change, is
    // gone whichever way the record goes.
    const bool forgettable = m_recording && created(node) && created(parent)
        && !m_recording->m_referenced.count(node.internal_object());
    if (m_recording && !forgettable) {
        ChangeRecord::Change change(ChangeRecord::Change::Kind::Remove);
        change.node = node.internal_object();
        change.parent = parent.internal_object();
        change.previous = node.previous_sibling().internal_object();
        m_recording->m_footprint += subtreeFootprint(node);
        noteChange(std::move(change));
        graveyard().append_move(node);
    } else {
        m_index->forgetSubtree(node);
        parent.remove_child(node);
    }
    changed();
}

void InventoryDatabase::renameElement(Element node, const std::string& name)
{
    if (name.empty())
        throw DatabaseError("cannot give an element an empty name");
    if (name == node.name())
        return;
    const Element parent = node.parent();
    m_index->leaving(parent, node);
    if (m_recording && !created(node)) {
        ChangeRecord::Change change(ChangeRecord::Change::Kind::Rename);
        change.node = node.internal_object();
        change.before = node.name();
        change.after = name;
        noteChange(std::move(change));
    }
    node.set_name(name.c_str());
    m_index->addedAnywhere(parent, node);
    changed();
}

void InventoryDatabase::arrangeChildren(Element parent, const std::vector<Element>& order, const char* prefix)
{
    std::vector<pugi::xml_node_struct*> before;
    std::vector<pugi::xml_node_struct*> after;
    std::size_t next = 0;
    for (Element node = parent.first_child(); node; node = node.next_sibling()) {
        before.push_back(node.internal_object());
        if (node.type() != pugi::node_element) {
            after.push_back(node.internal_object());
            continue;
        }
        if (next >= order.size() || order[next].parent() != parent)
            throw DatabaseError("cannot arrange elements that are not the children of one element");
        after.push_back(order[next++].internal_object());
    }
    if (next != order.size())
        throw DatabaseError("cannot arrange elements that are not the children of one element");
    std::vector<std::string> newNames;
    newNames.reserve(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        newNames.push_back(positionalName(prefix, static_cast<int>(k) + 1));
    bool renamed = false;
    for (std::size_t k = 0; k < order.size() && !renamed; ++k)
        renamed = newNames[k] != order[k].name();
    if (before == after && !renamed)
        return;

    // Recorded also inside added elements: elements from before the record may stand among their children.
    const bool recorded = m_recording != nullptr;
    std::vector<std::string> oldNames;
    if (recorded) {
        oldNames.reserve(order.size());
        for (pugi::xml_node_struct* child : before) {
            const Element node(child);
            if (node.type() == pugi::node_element)
                oldNames.emplace_back(node.name());
        }
    }
    relinkChildren(parent, after, newNames);
    if (recorded) {
        ChangeRecord::Change change(ChangeRecord::Change::Kind::Arrange);
        change.node = parent.internal_object();
        change.children = std::move(before);
        change.names = std::move(oldNames);
        change.newChildren = std::move(after);
        change.newNames = std::move(newNames);
        noteChange(std::move(change));
    }
    changed();
}

// ---- Elements put in the places of positions ----

namespace {

// The position `name` stands for (`prefix` followed by a decimal number without leading zeros), or 0.
std::size_t positionIn(const char* name, const char* prefix)
{
    while (*prefix) {
        if (*name++ != *prefix++)
            return 0;
    }
    if (*name < '1' || *name > '9')
        return 0;
    std::size_t position = 0;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9' || position > (std::size_t(-1) - 9) / 10)
            return 0;
        position = position * 10 + static_cast<std::size_t>(*name - '0');
    }
    return position;
}

} // namespace

namespace {

// How far ahead the loops over many elements ask for the memory they will need: the elements of a large parent lie
// far apart, each among its own children, and waiting for each in turn would cost most of the time.
constexpr std::size_t kPrefetchDistance = 16;

void prefetch(const void* address)
{
    __builtin_prefetch(address);
}

// The element children of `parent` in document order as `order` names them, when the parent holds nothing else and
// they stand in positional order, as in every file this program writes: slots[p - 1] is the child at position p.
// Found without following the children one by one, so that their memory can be asked for ahead. Empty otherwise.
std::vector<pugi::xml_node_struct*> positionalSlots(Element parent, const char* prefix,
                                                    const std::vector<Element>& order)
{
    const std::size_t n = order.size();
    std::vector<pugi::xml_node_struct*> slots(n, nullptr);
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kPrefetchDistance < n)
            prefetch(order[i + kPrefetchDistance].internal_object());
        if (i + kPrefetchDistance / 2 < n)
            prefetch(order[i + kPrefetchDistance / 2].name());
        const Element element = order[i];
        const std::size_t position = positionIn(element.name(), prefix);
        if (position == 0 || position > n || slots[position - 1] || element.parent() != parent)
            return {};
        slots[position - 1] = element.internal_object();
    }
    if (n == 0 || parent.first_child().internal_object() != slots[0])
        return {};
    for (std::size_t k = 0; k < n; ++k) {
        if (k + kPrefetchDistance < n)
            prefetch(slots[k + kPrefetchDistance]);
        const Element next = Element(slots[k]).next_sibling();
        if (next.internal_object() != (k + 1 < n ? slots[k + 1] : nullptr))
            return {};
    }
    return slots;
}

} // namespace

void InventoryDatabase::placeAtPositions(Element parent, const char* prefix, const std::vector<Element>& order)
{
    const auto refuse = [] { throw DatabaseError("cannot put elements at positions that their parent does not hold"); };
    std::vector<pugi::xml_node_struct*> before = positionalSlots(parent, prefix, order);
    std::vector<bool> isElement(before.size(), true);
    std::vector<std::size_t> positions; // of the element places, in document order
    if (!before.empty()) {
        positions.resize(before.size());
        for (std::size_t k = 0; k < positions.size(); ++k)
            positions[k] = k + 1;
    } else {
        std::vector<pugi::xml_node_struct*> present; // the element children
        std::vector<bool> taken(order.size(), false);
        for (Element node = parent.first_child(); node; node = node.next_sibling()) {
            before.push_back(node.internal_object());
            isElement.push_back(node.type() == pugi::node_element);
            if (!isElement.back())
                continue;
            const std::size_t position = positionIn(node.name(), prefix);
            if (position == 0 || position > order.size() || taken[position - 1])
                refuse();
            taken[position - 1] = true;
            positions.push_back(position);
            present.push_back(node.internal_object());
        }
        if (positions.size() != order.size())
            refuse();
        // `order` must hold each element child once: the same nodes, compared by address alone.
        std::vector<pugi::xml_node_struct*> incoming;
        incoming.reserve(order.size());
        for (Element element : order)
            incoming.push_back(element.internal_object());
        std::sort(present.begin(), present.end());
        std::sort(incoming.begin(), incoming.end());
        if (present != incoming)
            refuse();
    }

    std::vector<pugi::xml_node_struct*> after;
    after.reserve(before.size());
    std::size_t element = 0;
    for (std::size_t k = 0; k < before.size(); ++k)
        after.push_back(isElement[k] ? order[positions[element++] - 1].internal_object() : before[k]);
    // Positions are distinct, so an element that comes to another place also takes another name.
    if (before == after)
        return;

    // The k-th element place keeps its name, whichever element comes to stand there; the name is the one its
    // position spells.
    std::vector<std::string> names;
    names.reserve(positions.size());
    for (std::size_t position : positions)
        names.push_back(positionalName(prefix, static_cast<int>(position)));
    element = 0;
    for (std::size_t k = 0; k < after.size(); ++k) {
        if (k + kPrefetchDistance < after.size())
            prefetch(after[k + kPrefetchDistance]);
        Element node(after[k]);
        if (parent.last_child() != node)
            parent.append_move(node);
        if (!isElement[k])
            continue;
        if (after[k] != before[k])
            node.set_name(names[element].c_str());
        ++element;
    }
    m_index->parents.erase(parent.internal_object());
    if (m_recording) { // also inside added elements, as arrangeChildren records
        ChangeRecord::Change change(ChangeRecord::Change::Kind::Arrange);
        change.node = parent.internal_object();
        change.children = std::move(before);
        change.names = names;
        change.newChildren = std::move(after);
        change.newNames = std::move(names);
        noteChange(std::move(change));
    }
    changed();
}

void InventoryDatabase::relinkChildren(Element parent, const std::vector<pugi::xml_node_struct*>& children,
                                       const std::vector<std::string>& names)
{
    std::size_t element = 0;
    for (pugi::xml_node_struct* child : children) {
        Element node(child);
        if (parent.last_child() != node)
            parent.append_move(node);
        if (node.type() == pugi::node_element) {
            const std::string& name = names[element++];
            if (name != node.name())
                node.set_name(name.c_str());
        }
    }
    // Many names changed at once: the parent's entry is rebuilt from the tree when it is next needed.
    m_index->parents.erase(parent.internal_object());
}

namespace {

bool hasFourAttributesOnly(Element element)
{
    pugi::xml_attribute attribute = element.first_attribute();
    for (Attribute wanted : kAllAttributes) {
        if (!attribute || std::strcmp(attribute.name(), attributeName(wanted)) != 0)
            return false;
        attribute = attribute.next_attribute();
    }
    return !attribute && !element.first_child();
}

// The elements at positions 1 ... childCount(parent) into `children`: taken in one walk when they stand in
// positional order, else each through `lookup` by its name. Nodes of other kinds between them are passed over.
template<typename Lookup>
void positionalChildrenBy(Element parent, const char* prefix, Lookup lookup, std::vector<Element>& children)
{
    children.clear();
    if (!parent)
        return;
    bool positional = true;
    for (Element node = parent.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        if (positional
            && !InventoryDatabase::isPositionalName(node.name(), prefix, static_cast<int>(children.size()) + 1))
            positional = false;
        children.push_back(node);
    }
    if (positional)
        return;
    // Out of order or misnamed.
    const int count = static_cast<int>(children.size());
    children.clear();
    for (int k = 1; k <= count; ++k)
        children.push_back(lookup(positionalName(prefix, k)));
}

} // namespace

// Compares without building the text.
bool InventoryDatabase::isPositionalName(const char* name, const char* prefix, int position)
{
    while (*prefix) {
        if (*name++ != *prefix++)
            return false;
    }
    char digits[16];
    int length = 0;
    for (int rest = position; rest > 0; rest /= 10)
        digits[length++] = static_cast<char>('0' + rest % 10);
    while (length > 0) {
        if (*name++ != digits[--length])
            return false;
    }
    return *name == '\0';
}

std::vector<Element> InventoryDatabase::positionalChildren(Element parent, const char* prefix)
{
    std::vector<Element> children;
    positionalChildren(parent, prefix, children);
    return children;
}

void InventoryDatabase::positionalChildren(Element parent, const char* prefix, std::vector<Element>& children)
{
    // The lookups create what is missing.
    positionalChildrenBy(
        parent, prefix, [this, parent](const std::string& name) { return child(parent, name); }, children);
}

std::vector<Element> InventoryDatabase::existingPositionalChildren(Element parent, const char* prefix) const
{
    std::vector<Element> children;
    positionalChildrenBy(
        parent, prefix, [this, parent](const std::string& name) { return findChild(parent, name); }, children);
    return children;
}

void InventoryDatabase::reduceToFourAttributes(Element element)
{
    if (hasFourAttributesOnly(element))
        return;
    std::string values[4];
    for (int a = 0; a < 4; ++a)
        values[a] = attribute(element, kAllAttributes[a]);
    while (Element node = element.first_child())
        removeElement(node);
    m_index->parents.erase(element.internal_object());
    if (m_recording && !created(element)) {
        ChangeRecord::Change change(ChangeRecord::Change::Kind::Attributes);
        change.node = element.internal_object();
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            change.names.emplace_back(attribute.name());
            change.values.emplace_back(attribute.value());
        }
        for (int a = 0; a < 4; ++a) {
            change.newNames.emplace_back(attributeName(kAllAttributes[a]));
            change.newValues.push_back(values[a]);
        }
        noteChange(std::move(change));
    }
    changed();
    element.remove_attributes();
    for (int a = 0; a < 4; ++a)
        element.append_attribute(attributeName(kAllAttributes[a])).set_value(values[a].c_str());
}

void InventoryDatabase::moveChildToEnd(Element newParent, Element node)
{
    moveChildrenToEnd(newParent, &node, 1);
}

void InventoryDatabase::moveChildrenToEnd(Element newParent, const Element* nodes, std::size_t count)
{
    // pugixml refuses moves into the node's own subtree; the new parent's line of ancestors is the same for every
    // node of the list.
    std::vector<Element> ancestors;
    for (Element ancestor = newParent; ancestor; ancestor = ancestor.parent())
        ancestors.push_back(ancestor);
    // A list usually comes from one parent, so its entry is looked up once rather than for every node.
    Index::Children* const newChildren = m_index->builtChildrenOf(newParent);
    Element lastOldParent;
    Index::Children* oldChildren = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const Element node = nodes[i];
        const Element oldParent = node.parent();
        if (!oldParent || !newParent)
            throw DatabaseError(std::string("cannot move element ") + node.name());
        if (newParent.last_child() == node)
            continue;
        if (std::find(ancestors.begin(), ancestors.end(), node) != ancestors.end())
            throw DatabaseError(std::string("cannot move element ") + node.name() + " into itself");
        if (oldParent != lastOldParent) {
            lastOldParent = oldParent;
            oldChildren = m_index->builtChildrenOf(oldParent);
        }
        // The old parent's entry must be settled while the node still stands there, but only once the move is known
        // to succeed.
        if (oldChildren)
            Index::leaving(*oldChildren, node);
        const Element oldPrevious = node.previous_sibling();
        const Element newPrevious = newParent.last_child();
        if (!newParent.append_move(node)) {
            // Nothing moved, yet the old parent's entry already changed; let it be rebuilt from the tree.
            m_index->parents.erase(oldParent.internal_object());
            throw DatabaseError(std::string("cannot move element ") + node.name());
        }
        if (newChildren)
            Index::added(*newChildren, node);
        if (m_recording && !(created(node) && created(oldParent) && created(newParent))) {
            m_recording->m_referenced.insert(node.internal_object());
            ChangeRecord::Change change(ChangeRecord::Change::Kind::Move);
            change.node = node.internal_object();
            change.parent = oldParent.internal_object();
            change.previous = oldPrevious.internal_object();
            change.newParent = newParent.internal_object();
            change.newPrevious = newPrevious.internal_object();
            noteChange(std::move(change));
        }
        changed();
    }
}

// ---- Taking changes back ----

void InventoryDatabase::record(ChangeRecord* record)
{
    m_recording = m_document ? record : nullptr;
    // What was added before this recording began is known to earlier parts of the record, so the shortcuts above
    // only ever apply to what is added from now on.
    if (m_recording) {
        m_recording->m_created.clear();
        m_recording->m_referenced.clear();
    }
}

bool InventoryDatabase::created(Element node) const
{
    return m_recording->m_created.count(node.internal_object()) > 0;
}

void InventoryDatabase::noteChange(ChangeRecord::Change&& change)
{
    m_recording->m_footprint += change.footprint();
    m_recording->m_changes.push_back(std::move(change));
}

Element InventoryDatabase::graveyard()
{
    if (!m_graveyard)
        m_graveyard = m_document->append_child("vorsel-kept-for-undo");
    return m_graveyard;
}

void InventoryDatabase::place(Element node, Element parent, Element previous)
{
    const Element oldParent = node.parent();
    if (oldParent)
        m_index->leaving(oldParent, node);
    const bool moved = previous ? static_cast<bool>(parent.insert_move_after(node, previous))
                                : static_cast<bool>(parent.prepend_move(node));
    if (!moved)
        throw DatabaseError(std::string("cannot put element ") + node.name() + " back in its place");
    m_index->addedAnywhere(parent, node);
}

void InventoryDatabase::bury(Element node)
{
    m_index->leaving(node.parent(), node);
    graveyard().append_move(node);
}

void InventoryDatabase::undo(ChangeRecord& record)
{
    using Kind = ChangeRecord::Change::Kind;
    ChangeRecord* const recording = m_recording;
    m_recording = nullptr;
    for (auto change = record.m_changes.rbegin(); change != record.m_changes.rend(); ++change) {
        Element node(change->node);
        switch (change->kind) {
        case Kind::Value:
            node.attribute(change->name.c_str()).set_value(change->before.c_str());
            break;
        case Kind::NewAttribute:
            node.remove_attribute(change->name.c_str());
            break;
        case Kind::Attributes:
            node.remove_attributes();
            for (std::size_t a = 0; a < change->names.size(); ++a)
                node.append_attribute(change->names[a].c_str()).set_value(change->values[a].c_str());
            break;
        case Kind::Insert:
            bury(node);
            break;
        case Kind::Remove:
        case Kind::Move:
            place(node, Element(change->parent), Element(change->previous));
            break;
        case Kind::Rename:
            m_index->leaving(node.parent(), node);
            node.set_name(change->before.c_str());
            m_index->addedAnywhere(node.parent(), node);
            break;
        case Kind::Arrange:
            relinkChildren(node, change->children, change->names);
            break;
        }
    }
    m_recording = recording;
    changed();
}

void InventoryDatabase::redo(ChangeRecord& record)
{
    using Kind = ChangeRecord::Change::Kind;
    ChangeRecord* const recording = m_recording;
    m_recording = nullptr;
    for (ChangeRecord::Change& change : record.m_changes) {
        Element node(change.node);
        switch (change.kind) {
        case Kind::Value:
            node.attribute(change.name.c_str()).set_value(change.after.c_str());
            break;
        case Kind::NewAttribute:
            node.append_attribute(change.name.c_str()).set_value(change.after.c_str());
            break;
        case Kind::Attributes:
            node.remove_attributes();
            for (std::size_t a = 0; a < change.newNames.size(); ++a)
                node.append_attribute(change.newNames[a].c_str()).set_value(change.newValues[a].c_str());
            break;
        case Kind::Insert:
            place(node, Element(change.parent), Element(change.previous));
            break;
        case Kind::Remove:
            bury(node);
            break;
        case Kind::Move:
            place(node, Element(change.newParent), Element(change.newPrevious));
            break;
        case Kind::Rename:
            m_index->leaving(node.parent(), node);
            node.set_name(change.after.c_str());
            m_index->addedAnywhere(node.parent(), node);
            break;
        case Kind::Arrange:
            relinkChildren(node, change.newChildren, change.newNames);
            break;
        }
    }
    m_recording = recording;
    changed();
}

void InventoryDatabase::release(ChangeRecord& record, bool applied)
{
    using Kind = ChangeRecord::Change::Kind;
    if (m_document && m_graveyard) {
        // Applied, the record's removals lie in the graveyard; taken back, its additions do.
        const Kind kept = applied ? Kind::Remove : Kind::Insert;
        for (const ChangeRecord::Change& change : record.m_changes) {
            if (change.kind != kept)
                continue;
            const Element node(change.node);
            if (node.parent() != m_graveyard)
                continue;
            m_index->forgetSubtree(node);
            m_graveyard.remove_child(node);
        }
    }
    record.m_changes.clear();
    record.m_created.clear();
    record.m_referenced.clear();
    record.m_footprint = 0;
}

void InventoryDatabase::setNamedAttribute(Element element, const char* name, std::string_view value)
{
    if (!name || !*name)
        throw DatabaseError("cannot set an attribute without a name");
    const std::size_t forbidden = firstCharacterXmlCannotHold(value);
    if (forbidden != std::string_view::npos)
        checkStorable(std::string(value));
    pugi::xml_attribute target = element.attribute(name);
    const bool appended = !target;
    if (appended)
        target = element.append_attribute(name);
    else if (value == target.value())
        return;
    if (m_recording && !created(element)) {
        ChangeRecord::Change change(appended ? ChangeRecord::Change::Kind::NewAttribute
                                             : ChangeRecord::Change::Kind::Value);
        change.node = element.internal_object();
        change.name = name;
        if (!appended)
            change.before = target.value();
        change.after = std::string(value);
        noteChange(std::move(change));
    }
    target.set_value(value.data(), value.size());
    changed();
}

void InventoryDatabase::removeNamedAttribute(Element element, const char* name)
{
    if (!element.attribute(name))
        return;
    if (m_recording && !created(element)) {
        ChangeRecord::Change change(ChangeRecord::Change::Kind::Attributes);
        change.node = element.internal_object();
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            change.names.emplace_back(attribute.name());
            change.values.emplace_back(attribute.value());
            if (std::strcmp(attribute.name(), name) != 0) {
                change.newNames.emplace_back(attribute.name());
                change.newValues.emplace_back(attribute.value());
            }
        }
        noteChange(std::move(change));
    }
    element.remove_attribute(name);
    changed();
}

Element InventoryDatabase::appendCopy(Element parent, Element source, const std::string& name)
{
    if (!parent || !source)
        throw DatabaseError("cannot copy an element that is not there");
    Element node = parent.append_copy(source);
    if (!node)
        throw DatabaseError(std::string("cannot copy element ") + source.name());
    if (!name.empty() && node.type() == pugi::node_element)
        node.set_name(name.c_str());
    m_index->added(parent, node);
    if (m_recording) {
        if (!created(parent)) {
            ChangeRecord::Change change(ChangeRecord::Change::Kind::Insert);
            change.node = node.internal_object();
            change.parent = parent.internal_object();
            change.previous = node.previous_sibling().internal_object();
            noteChange(std::move(change));
        }
        m_recording->m_created.insert(node.internal_object());
    }
    changed();
    return node;
}

void InventoryDatabase::removeNode(Element node)
{
    removeElement(node);
}

} // namespace vorsel
