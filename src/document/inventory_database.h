#pragma once

#include "document/database_error.h"
#include "document/file_version.h"
#include "files/atomic_write.h"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vorsel {

// No database nests elements deeper than three levels; a file nested deeper than this is refused before any tree is
// built, since deep trees would exhaust the stack of the recursive node operations.
constexpr int kMaxNestingDepth = 1000;

enum class Attribute { Number, Name, Description, Person };

// The attribute's name in the file: "number", "name", "description", "person".
const char* attributeName(Attribute attribute);

// The four attributes in the order in which every command writes them.
constexpr Attribute kAllAttributes[] = {Attribute::Number, Attribute::Name, Attribute::Description, Attribute::Person};

// An element of the tree. Every change goes through InventoryDatabase, so that its name index stays right, its
// change count sees it and a record being made (see ChangeRecord) holds it; reading may go through the node directly.
using Element = pugi::xml_node;

class InventoryDatabase;

// The changes made to one tree while it was recording into this record, with what each replaced, so that all of them
// can be taken back and made again exactly: the same elements, attributes and order (see InventoryDatabase::record).
// An element a recorded change took out of the tree stays in the document, out of sight, until the record that may
// bring it back is let go. A record belongs to the tree it was made on, as long as that tree is loaded.
class ChangeRecord
{
public:
    ChangeRecord();
    ~ChangeRecord();
    ChangeRecord(ChangeRecord&&) noexcept;
    ChangeRecord& operator=(ChangeRecord&&) noexcept;
    ChangeRecord(const ChangeRecord&) = delete;
    ChangeRecord& operator=(const ChangeRecord&) = delete;

    bool empty() const;
    // Appends the changes of `later`, made on the same tree after this record's, which is left empty.
    void absorb(ChangeRecord&& later);
    // About how much memory the record holds, elements kept for it included, in bytes.
    std::size_t footprint() const { return m_footprint; }

private:
    friend class InventoryDatabase;
    struct Change;
    std::vector<Change> m_changes;
    // Elements this record added to the tree: their own values and names need no record, since taking the record
    // back takes them out whole and making it again brings them back as they ended; nor do the elements added into
    // them. Elements that came from before the record always have their changes recorded, wherever they stand.
    std::unordered_set<const void*> m_created;
    // Added elements that a recorded change names (a move out of an added element, say): they must outlive the
    // record.
    std::unordered_set<const void*> m_referenced;
    std::size_t m_footprint = 0;
};

// The in-memory tree of one open inventory database.
//
// Rooms are the root's child elements "room1" ... "roomN", items a room's child elements "object1" ... "objectM";
// comments and processing instructions among them are kept and never counted. Loading refuses a file whose elements
// do not stand so. Lookups go by these names and append a missing element, so a lookup never fails. Lookups by
// positional name cost O(1) amortised through an index of each parent's children by name, built on first use and kept
// right by every append and removal.
class InventoryDatabase
{
public:
    InventoryDatabase();
    ~InventoryDatabase();
    InventoryDatabase(const InventoryDatabase&) = delete;
    InventoryDatabase& operator=(const InventoryDatabase&) = delete;

    // Creates or replaces the file with the empty database: "<baza/>" and CR LF, nine bytes. Like save(), it
    // replaces atomically, so a file of that name stays whole until the new one is on disk.
    static void writeEmptyFile(const std::string& path);

    // Discards the current tree, then parses the whole file, which must be a regular file holding well-formed XML
    // nested at most 1000 levels deep, with rooms and items standing as described above and no element holding
    // text. On failure nothing is loaded and DatabaseError names the reason and the line. Files that declare a
    // legacy encoding are converted to UTF-8 first. Returns the identity of the file as read.
    FileVersion load(const std::string& path);
    // Parses a document held in memory (same rules as load); the path is only used in error texts.
    void loadFromBuffer(const std::string& contents, const std::string& pathForErrors = "<memory>");
    void unload();
    bool isLoaded() const;
    // Exchanges the trees (and all that belongs to them) of two databases.
    void swap(InventoryDatabase& other) noexcept;

    // Writes the whole tree in UTF-8 without declaration or indentation. The target is replaced atomically
    // (temporary file in the same folder, flushed, renamed over it); a failed save leaves file and tree unchanged.
    // A target that is not a regular file, or has no write permission at all, is refused. Once written, the tree
    // counts as saved. Returns the identity of the file written.
    FileVersion save(const std::string& path);
    // save(), with `alongside` run on the calling thread while the file is written on another: work that only reads
    // the tree, such as filling a list from it, then costs no time of its own. `alongside` must not change the tree.
    FileVersion save(const std::string& path, const std::function<void()>& alongside);
    // The same writing for a copy kept elsewhere (a backup): the tree's own file still holds what it held, so
    // whether the tree counts as saved does not change. A copy under a name the program made up is written with
    // ReplaceLink, so that a link planted at that name is replaced instead of written through.
    FileVersion saveCopy(const std::string& path, LinkHandling links = LinkHandling::WriteThrough) const;
    // The exact text save() writes.
    std::string serialize() const;
    // The same text, handed to `sink` piece by piece as it is made.
    void serialize(ByteSink& sink) const;

    // Grows by at least one with every change to the tree, and with every load and unload; a call that leaves the
    // tree as it was (a value set to what it already is, an ordering that moves nothing) leaves it alone.
    std::uint64_t changeCount() const;
    // Whether the tree differs from what was last loaded or saved. Without a tree there is nothing to save.
    bool hasUnsavedChanges() const;

    Element root() const;

    int roomCount() const; // child elements of the root
    Element room(int k); // "room" + k, appended when missing
    int itemCount(int k); // child elements of room k
    Element item(int k, int j); // "object" + j of room k, appended when missing

    // The parent's first child with exactly this name; appended when missing.
    Element child(Element parent, const std::string& name);
    // The parent's first child with this name, or a null element; never changes the tree.
    Element findChild(Element parent, const std::string& name) const;
    static int childCount(Element parent); // child elements only
    // Whether `name` is `prefix` followed by `position` in decimal, as the element at that position is named.
    static bool isPositionalName(const char* name, const char* prefix, int position);

    static std::string attribute(Element element, Attribute attribute); // absent reads as empty text
    // Sets the attribute, appending it when absent (also for empty text); setting the value it already has is no
    // change.
    void setAttribute(Element element, Attribute attribute, const std::string& text);
    // The value of the first attribute of each of the four names, in their usual order; absent ones read as empty.
    static void fourAttributes(Element element, const char* (&values)[4]);
    // setAttribute for a value read out of a loaded tree, which is storable already and so is not checked again.
    void setAttributeFromTree(Element element, Attribute attribute, std::string_view text);
    // The four attributes set in their usual order as setAttributeFromTree sets each, values taken out of a tree.
    void setFourAttributesFromTree(Element element, const std::string_view (&values)[4]);
    // Throws the error setAttribute gives for a text holding a character that an XML file cannot hold (see
    // xml_characters.h), so that a command can refuse before it changes anything.
    static void checkStorable(const std::string& text);
    // Sets the four attributes of `to`, in their usual order, to those of `from`.
    void copyFourAttributes(Element to, Element from);

    Element appendRoom(int number);
    Element appendItem(int k, int number);
    Element appendChild(Element parent, const std::string& name);

    // Removes the parent's first child with that name and everything under it; nothing happens when there is none.
    void removeChild(Element parent, const std::string& name);

    // The elements at positions 1 ... childCount(parent), each as child(parent, prefix + position) gives it (a
    // missing one is appended). When the children already stand as prefix1, prefix2 ... in document order, as in
    // every file this program writes, they are taken in one walk without lookups.
    std::vector<Element> positionalChildren(Element parent, const char* prefix);
    // The same, into `children` (emptied first), whose memory is reused from one call to the next.
    void positionalChildren(Element parent, const char* prefix, std::vector<Element>& children);
    // The same positions, but a position no child is named for gives a null element: never changes the tree.
    std::vector<Element> existingPositionalChildren(Element parent, const char* prefix) const;

    // Leaves `element` with the four attributes in their usual order, their values kept (absent ones empty), and
    // nothing else: no other attribute and no children. An element already in that form is left untouched.
    void reduceToFourAttributes(Element element);

    // Moves `node` (a child of another parent) to the end of `newParent`'s children, keeping its subtree.
    // Used by the bulk operations that carry whole item lists from one room to another.
    void moveChildToEnd(Element newParent, Element node);
    // moveChildToEnd for each of the `count` nodes in turn.
    void moveChildrenToEnd(Element newParent, const Element* nodes, std::size_t count);

    // ---- Whole-element changes that keep everything an element holds ----

    // Removes `node` (a child element of `parent`) with everything under it.
    void removeElement(Element node);
    // Gives `node` another name.
    void renameElement(Element node, const std::string& name);
    // Puts the element children of `parent` into the order `order` (each of them once) and names them `prefix` + 1,
    // `prefix` + 2... in that order. Comments and processing instructions stay where they stand among the elements:
    // the k-th element place receives order[k]. Elements keep all their attributes and children.
    void arrangeChildren(Element parent, const std::vector<Element>& order, const char* prefix);

    // ---- Elements put in the places of positions ----

    // Puts order[p - 1] at position p, for every p = 1 ... order.size(): it takes the place in the document of the
    // element that stood at position p (the child named `prefix` + p) and its name. `order` holds each element child
    // of `parent` once, and every one of them must stand at a position; otherwise nothing changes and DatabaseError
    // says so. Comments and processing instructions stay where they stand. Elements keep all their attributes and
    // children. Where the children stand in positional order this is arrangeChildren; where a file lists them in
    // another order, that order of places stays. One record entry for the whole change; none when nothing moves.
    void placeAtPositions(Element parent, const char* prefix, const std::vector<Element>& order);

    // ---- Taking changes back ----

    // From now on every change of the tree is also written into `record` (nullptr: no longer). Loading, unloading or
    // swapping the tree ends the recording.
    void record(ChangeRecord* record);
    ChangeRecord* recording() const { return m_recording; }
    // Takes back the changes of `record`, the last ones first, leaving the tree exactly as it was before them; the
    // tree must stand as the record left it. Redo makes them again on the tree as undo left it. Both count as changes.
    void undo(ChangeRecord& record);
    void redo(ChangeRecord& record);
    // Lets go of the elements `record` kept out of the tree, once it will never be taken back (`applied`: its changes
    // stand) or never be made again (its changes are taken back). The record is empty afterwards.
    void release(ChangeRecord& record, bool applied);

    // For taking in another version of the same database element by element: attributes and children of any name,
    // as files made elsewhere may carry them (serial="..." on an item, a <note> inside it), go with their element.
    // Sets the attribute `name`, appending it when absent; setting the value it already has is no change. Refuses
    // an empty name, and a value as setAttribute does.
    void setNamedAttribute(Element element, const char* name, std::string_view value);
    // Removes the element's attribute `name`; nothing happens when there is none.
    void removeNamedAttribute(Element element, const char* name);
    // Appends to `parent` a copy of `source`, a node of any kind from this tree or another, with everything under
    // it. The copy of an element is named `name`, or keeps its own name when `name` is empty.
    Element appendCopy(Element parent, Element source, const std::string& name = std::string());
    // Removes `node`, a child node of any kind, with everything under it.
    void removeNode(Element node);

private:
    struct Index;
    void changed() { ++m_changeCount; }
    // Whether `node` was added within the record being made.
    bool created(Element node) const;
    void noteChange(ChangeRecord::Change&& change);
    Element graveyard();
    // Moves `node` to stand after `previous` under `parent` (first when `previous` is null), keeping the index.
    void place(Element node, Element parent, Element previous);
    void bury(Element node);
    void relinkChildren(Element parent, const std::vector<pugi::xml_node_struct*>& children,
                        const std::vector<std::string>& names);
    void markSaved() { m_savedChangeCount = m_changeCount; }

    std::unique_ptr<pugi::xml_document> m_document;
    // Where recorded removals keep their elements: an element of the document after its root, never written.
    pugi::xml_node m_graveyard;
    ChangeRecord* m_recording = nullptr;
    mutable std::unique_ptr<Index> m_index;
    std::uint64_t m_changeCount = 0;
    std::uint64_t m_savedChangeCount = 0;
};

} // namespace vorsel
