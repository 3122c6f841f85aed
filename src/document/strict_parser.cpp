#include "document/strict_parser.h"

#include "document/file_version.h"
#include "document/inventory_database.h"
#include "document/well_formed_check.h"

#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace vorsel::detail {

namespace {

// Comments and processing instructions are kept where they stand, so that a save writes them back; whitespace-only
// text is dropped.
// Documents reach pugixml only without a document type declaration, so there are no entities beyond the predefined
// and numeric ones for it to leave unexpanded.
constexpr unsigned int kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

// Expat copies the text it is given into a buffer of its own. Giving it the file in pieces keeps that buffer small
// and spares the time of fresh memory for a second copy of the file. Expat scans a token left unfinished at the end
// of a piece again from its start with the next piece, so a piece is made at least twice as long as what the last
// one left unfinished: a huge token then costs a few scans, not one per piece.
constexpr std::size_t kPiece = std::size_t(1) << 20;

using Cause = DatabaseError::Cause;

struct Failure
{
    std::string reason;
    long line;
    Cause cause;
};

struct ParseState
{
    XML_Parser parser = nullptr;
    const char* data = nullptr;
    int depth = 0;
    bool sawDoctype = false;
    // Set when the text comes in pieces that are gone once parsed: declarations need the whole text at hand (see
    // startElement), so such a pass stops at the document type declaration and leaves the rest to one that has it.
    bool stopAtDoctype = false;
    // Expat passes over references to undeclared entities when declarations may stand in an external DTD or a
    // parameter entity it does not read: silently inside attribute values. Such documents get a look of our own.
    bool undeclaredEntitiesPassed = false;
    std::unordered_set<std::string> declaredEntities;
    std::optional<Failure> failure;

    // Set only when the tree is built from expat's events.
    pugi::xml_document* document = nullptr;
    pugi::xml_node current;
    std::string text;
    bool inCdata = false;
};

ParseState& stateOf(void* userData)
{
    return *static_cast<ParseState*>(userData);
}

void stop(ParseState& state, std::string reason, Cause cause)
{
    if (!state.failure)
        state.failure = Failure{std::move(reason), static_cast<long>(XML_GetCurrentLineNumber(state.parser)), cause};
    XML_StopParser(state.parser, XML_FALSE);
}

bool isWhitespace(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

bool isPredefinedEntity(std::string_view name)
{
    return name == "amp" || name == "lt" || name == "gt" || name == "apos" || name == "quot";
}

// The first reference in the raw text of a start tag to an entity that is neither predefined nor declared.
std::optional<std::string> undeclaredReference(const ParseState& state, const char* begin, const char* end)
{
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '&', std::size_t(end - p))));) {
        ++p;
        if (p < end && *p == '#')
            continue;
        const char* semicolon = static_cast<const char*>(std::memchr(p, ';', std::size_t(end - p)));
        if (!semicolon)
            break;
        const std::string name(p, semicolon);
        if (!isPredefinedEntity(name) && state.declaredEntities.count(name) == 0)
            return name;
        p = semicolon + 1;
    }
    return std::nullopt;
}

void flushText(ParseState& state)
{
    if (state.text.empty() || state.inCdata)
        return;
    if (!isWhitespace(state.text))
        state.current.append_child(pugi::node_pcdata).set_value(state.text.c_str(), state.text.size());
    state.text.clear();
}

void XMLCALL startElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    ParseState& state = stateOf(userData);
    if (state.failure)
        return;
    if (++state.depth > kMaxNestingDepth) {
        stop(state, "elements are nested deeper than " + std::to_string(kMaxNestingDepth) + " levels",
             Cause::NestedTooDeep);
        return;
    }
    if (state.undeclaredEntitiesPassed) {
        // The tag's own bytes; an element that comes out of an entity's replacement text has none.
        const int count = XML_GetCurrentByteCount(state.parser);
        if (count > 0) {
            const char* tag = state.data + XML_GetCurrentByteIndex(state.parser);
            if (const std::optional<std::string> entity = undeclaredReference(state, tag, tag + count)) {
                stop(state, std::string(XML_ErrorString(XML_ERROR_UNDEFINED_ENTITY)) + " &" + *entity + ";",
                     Cause::Library);
                return;
            }
        }
    }
    if (!state.document)
        return;
    flushText(state);
    pugi::xml_node element = state.current.append_child(name);
    for (; *attributes; attributes += 2)
        element.append_attribute(attributes[0]).set_value(attributes[1]);
    state.current = element;
}

void XMLCALL endElement(void* userData, const XML_Char*)
{
    ParseState& state = stateOf(userData);
    if (state.failure)
        return;
    --state.depth;
    if (!state.document)
        return;
    flushText(state);
    state.current = state.current.parent();
}

void XMLCALL characterData(void* userData, const XML_Char* text, int length)
{
    ParseState& state = stateOf(userData);
    if (!state.failure)
        state.text.append(text, static_cast<std::size_t>(length));
}

void XMLCALL startCdata(void* userData)
{
    ParseState& state = stateOf(userData);
    flushText(state);
    state.inCdata = true;
}

// Line ends in the file are all line feeds by the time expat reports them; a carriage return can still come from a
// character reference in an entity's value. Text keeps it (it is saved as a reference again), but a CDATA section,
// a comment or an instruction has no way to write it, so there it becomes the line end it would be in the file.
std::string withLineFeeds(const char* text, std::size_t length)
{
    std::string result(text, length);
    std::replace(result.begin(), result.end(), '\r', '\n');
    return result;
}

void XMLCALL endCdata(void* userData)
{
    ParseState& state = stateOf(userData);
    if (!state.failure) {
        const std::string value = withLineFeeds(state.text.data(), state.text.size());
        state.current.append_child(pugi::node_cdata).set_value(value.c_str(), value.size());
    }
    state.text.clear();
    state.inCdata = false;
}

void XMLCALL comment(void* userData, const XML_Char* text)
{
    ParseState& state = stateOf(userData);
    if (state.failure)
        return;
    flushText(state);
    state.current.append_child(pugi::node_comment).set_value(withLineFeeds(text, std::strlen(text)).c_str());
}

void XMLCALL processingInstruction(void* userData, const XML_Char* target, const XML_Char* data)
{
    ParseState& state = stateOf(userData);
    if (state.failure)
        return;
    flushText(state);
    pugi::xml_node instruction = state.current.append_child(pugi::node_pi);
    instruction.set_name(target);
    instruction.set_value(withLineFeeds(data, std::strlen(data)).c_str());
}

void XMLCALL startDoctype(void* userData, const XML_Char*, const XML_Char* systemId, const XML_Char*, int)
{
    ParseState& state = stateOf(userData);
    state.sawDoctype = true;
    if (state.stopAtDoctype) {
        XML_StopParser(state.parser, XML_FALSE);
        return;
    }
    if (systemId)
        state.undeclaredEntitiesPassed = true;
}

int XMLCALL notStandalone(void* userData)
{
    stateOf(userData).undeclaredEntitiesPassed = true;
    return XML_STATUS_OK;
}

void XMLCALL entityDeclaration(void* userData, const XML_Char* name, int isParameterEntity, const XML_Char*, int,
                               const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
{
    if (!isParameterEntity)
        stateOf(userData).declaredEntities.insert(name);
}

void XMLCALL skippedEntity(void* userData, const XML_Char* name, int isParameterEntity)
{
    // A skipped parameter entity only means that declarations were not read; references to what they would have
    // declared are caught here or in the start tags.
    if (!isParameterEntity) {
        ParseState& state = stateOf(userData);
        stop(state, std::string(XML_ErrorString(XML_ERROR_UNDEFINED_ENTITY)) + " &" + name + ";", Cause::Library);
    }
}

// External entities are never read, and a reference to one cannot be kept in the tree; expat reports it as an
// error in processing the reference.
int XMLCALL externalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
{
    return XML_STATUS_ERROR;
}

class ExpatParser
{
public:
    ExpatParser()
        : m_parser(XML_ParserCreate("UTF-8"))
    {
        if (!m_parser)
            throw std::bad_alloc();
    }
    ~ExpatParser() { XML_ParserFree(m_parser); }
    ExpatParser(const ExpatParser&) = delete;
    ExpatParser& operator=(const ExpatParser&) = delete;

    XML_Parser get() const { return m_parser; }

private:
    XML_Parser m_parser;
};

// The text's bytes [offset, offset + length); the pointer stays good until the next call.
using PieceReader = std::function<const char*(std::size_t offset, std::size_t length)>;

// One pass of expat over the whole text, `size` bytes read piece by piece; throws at the first fault. With `document`
// set, the tree is built into it.
void runExpat(ParseState& state, std::size_t size, const PieceReader& read, const std::string& path)
{
    ExpatParser parser;
    XML_Parser p = parser.get();
    state.parser = p;
    XML_SetUserData(p, &state);
    XML_SetElementHandler(p, startElement, endElement);
    XML_SetStartDoctypeDeclHandler(p, startDoctype);
    XML_SetNotStandaloneHandler(p, notStandalone);
    XML_SetEntityDeclHandler(p, entityDeclaration);
    XML_SetSkippedEntityHandler(p, skippedEntity);
    XML_SetExternalEntityRefHandler(p, externalEntity);
    if (state.document) {
        state.current = *state.document;
        XML_SetCharacterDataHandler(p, characterData);
        XML_SetCdataSectionHandler(p, startCdata, endCdata);
        XML_SetCommentHandler(p, comment);
        XML_SetProcessingInstructionHandler(p, processingInstruction);
    }

    std::size_t offset = 0;
    std::size_t unfinished = 0;
    XML_Status status = XML_STATUS_OK;
    do {
        const std::size_t piece = std::min(size - offset, std::max(kPiece, 2 * unfinished));
        if (piece > std::size_t(INT_MAX) / 2)
            throw DatabaseError(DatabaseError::Operation::Load, path, "a single token is too long");
        const bool last = offset + piece == size;
        status = XML_Parse(p, read(offset, piece), static_cast<int>(piece), last ? XML_TRUE : XML_FALSE);
        offset += piece;
        // After a piece, the parser stands at the start of what it could not finish yet.
        const XML_Index parsed = XML_GetCurrentByteIndex(p);
        unfinished = parsed >= 0 && std::size_t(parsed) <= offset ? offset - std::size_t(parsed) : 0;
    } while (status == XML_STATUS_OK && offset < size);

    if (state.failure)
        throw DatabaseError(DatabaseError::Operation::Load, path, state.failure->reason, state.failure->line,
                            state.failure->cause);
    if (state.stopAtDoctype && state.sawDoctype)
        return;
    if (status != XML_STATUS_OK) {
        throw DatabaseError(DatabaseError::Operation::Load, path, XML_ErrorString(XML_GetErrorCode(p)),
                            static_cast<long>(XML_GetCurrentLineNumber(p)));
    }
}

void runExpat(ParseState& state, const char* data, std::size_t size, const std::string& path)
{
    state.data = data;
    runExpat(
        state, size, [data](std::size_t offset, std::size_t) { return data + offset; }, path);
}

// The file read again piece by piece, for a pass that needs only one piece at a time.
class FilePieces
{
public:
    FilePieces(int descriptor, const std::string& path)
        : m_descriptor(descriptor)
        , m_path(path)
    {
    }

    const char* read(std::size_t offset, std::size_t length)
    {
        m_piece.resize(length);
        std::size_t filled = 0;
        while (filled < length) {
            const ssize_t count
                = ::pread(m_descriptor, m_piece.data() + filled, length - filled, static_cast<off_t>(offset + filled));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                throw systemError(DatabaseError::Operation::Load, m_path, errno);
            if (count == 0) {
                // Shorter than the first read found it.
                m_changed = true;
                std::fill(m_piece.begin() + static_cast<std::ptrdiff_t>(filled), m_piece.end(), ' ');
                break;
            }
            filled += static_cast<std::size_t>(count);
        }
        m_hash.add(m_piece.data(), filled);
        return m_piece.data();
    }

    // Whether the file has more than `size` bytes now.
    bool grewBeyond(std::size_t size) const
    {
        char byte;
        ssize_t count;
        do {
            count = ::pread(m_descriptor, &byte, 1, static_cast<off_t>(size));
        } while (count < 0 && errno == EINTR);
        return count != 0;
    }

    bool changed() const { return m_changed; }
    std::uint64_t hash() const { return m_hash.result(); }

private:
    int m_descriptor;
    const std::string& m_path;
    std::vector<char> m_piece;
    ContentHasher m_hash;
    bool m_changed = false;
};

// Our own quick check over the file read again piece by piece. True when it found the text well-formed, telling then
// whether the file changed and what the read's hash was; false when expat has to judge the text.
bool quickCheck(int descriptor, std::size_t size, const std::string& path, bool& changed, std::uint64_t& hash,
                bool& textHasCharacterReferences)
{
    FilePieces pieces(descriptor, path);
    WellFormedStream stream;
    for (std::size_t offset = 0; offset < size && !stream.unsure();) {
        const std::size_t piece = std::min(kPiece, size - offset);
        stream.add(pieces.read(offset, piece), piece);
        offset += piece;
    }
    if (!stream.finish())
        return false;
    changed = pieces.changed() || pieces.grewBeyond(size);
    hash = pieces.hash();
    textHasCharacterReferences = stream.textHasCharacterReferences();
    return true;
}

DatabaseError changedWhileRead(const std::string& path)
{
    return DatabaseError(DatabaseError::Operation::Load, path, "the file changed while it was being read");
}

// Character references can make text whitespace only once expanded, which pugixml does not look at; such text is
// dropped like any other, so that the tree does not depend on how its whitespace was written.
void dropWhitespaceText(pugi::xml_node top)
{
    pugi::xml_node node = top.first_child();
    while (node) {
        pugi::xml_node next;
        if (node.first_child()) {
            next = node.first_child();
        } else {
            pugi::xml_node climb = node;
            while (climb != top && !climb.next_sibling())
                climb = climb.parent();
            if (climb != top)
                next = climb.next_sibling();
        }
        if (node.type() == pugi::node_pcdata && isWhitespace(node.value()))
            node.parent().remove_child(node);
        node = next;
    }
}

// Without declarations pugixml reads the same text as expat, and much faster, parsing in place. Whitespace text that
// character references make is left for dropWhitespaceText.
std::unique_ptr<pugi::xml_document> buildWithPugixml(ParseBuffer buffer, const std::string& path)
{
    auto document = std::make_unique<pugi::xml_document>();
    const std::size_t size = buffer.size();
    const pugi::xml_parse_result result
        = document->load_buffer_inplace_own(buffer.release(), size, kParseOptions, pugi::encoding_utf8);
    if (!result)
        throw DatabaseError(DatabaseError::Operation::Load, path, result.description());
    return document;
}

} // namespace

void checkWithExpat(const char* data, std::size_t size, const std::string& path)
{
    ParseState check;
    runExpat(check, data, size, path);
}

std::unique_ptr<pugi::xml_document> parseStrictly(ParseBuffer buffer, const std::string& path)
{
    // The quick check vouches for the plain documents; whatever it is unsure of goes to expat.
    if (isCertainlyWellFormed(buffer.data(), buffer.size())) {
        auto built = buildWithPugixml(std::move(buffer), path);
        dropWhitespaceText(*built);
        return built;
    }

    auto document = std::make_unique<pugi::xml_document>();

    // Expat judges the whole text first; only a well-formed document reaches the tree.
    ParseState check;
    runExpat(check, buffer.data(), buffer.size(), path);

    if (check.sawDoctype) {
        // Declarations may define entities and default attributes, which only expat knows: it builds the tree.
        ParseState build;
        build.document = document.get();
        runExpat(build, buffer.data(), buffer.size(), path);
        return document;
    }

    auto built = buildWithPugixml(std::move(buffer), path);
    dropWhitespaceText(*built);
    return built;
}

std::unique_ptr<pugi::xml_document> parseFileStrictly(ParseBuffer buffer, std::uint64_t bufferHash, int descriptor,
                                                      const std::string& path)
{
    const std::size_t size = buffer.size();

    // pugixml parses the buffer in place, changing it as it goes, so the check reads its own copy of the file, piece by
    // piece; the two reads are compared afterwards, since the file may change in between.
    struct Check
    {
        bool sawDoctype = false;
        bool changed = false;
        std::uint64_t hash = 0;
        // Only the quick check can tell that no text needs a look for whitespace.
        bool textHasCharacterReferences = true;
        std::exception_ptr error;
    } check;
    const auto runCheck = [&check, descriptor, size, &path] {
        try {
            if (quickCheck(descriptor, size, path, check.changed, check.hash, check.textHasCharacterReferences))
                return;
            check.textHasCharacterReferences = true;
            FilePieces pieces(descriptor, path);
            ParseState state;
            state.stopAtDoctype = true;
            runExpat(
                state, size, [&pieces](std::size_t offset, std::size_t length) { return pieces.read(offset, length); },
                path);
            check.sawDoctype = state.sawDoctype;
            check.changed = pieces.changed() || (!state.sawDoctype && pieces.grewBeyond(size));
            check.hash = pieces.hash();
        } catch (...) {
            check.error = std::current_exception();
        }
    };
    std::thread checker;
    try {
        checker = std::thread(runCheck);
    } catch (const std::system_error&) {
        // No thread to be had: the check runs first, as it would on one core anyway.
        runCheck();
    }

    std::unique_ptr<pugi::xml_document> document;
    std::exception_ptr buildError;
    try {
        document = buildWithPugixml(std::move(buffer), path);
    } catch (...) {
        buildError = std::current_exception();
    }
    if (checker.joinable())
        checker.join();

    // Nothing is kept unless the quick check or expat found the whole text well-formed.
    if (check.error)
        std::rethrow_exception(check.error);
    if (check.sawDoctype) {
        // Declarations need expat's tree; build it from the file, in one pass that checks as it builds.
        document.reset();
        ParseBuffer text(size);
        FilePieces pieces(descriptor, path);
        if (size > 0)
            std::memcpy(text.data(), pieces.read(0, size), size);
        if (pieces.changed() || pieces.grewBeyond(size) || pieces.hash() != bufferHash)
            throw changedWhileRead(path);
        auto built = std::make_unique<pugi::xml_document>();
        ParseState build;
        build.document = built.get();
        runExpat(build, text.data(), size, path);
        return built;
    }
    if (check.changed || check.hash != bufferHash)
        throw changedWhileRead(path);
    if (buildError)
        std::rethrow_exception(buildError);
    if (check.textHasCharacterReferences)
        dropWhitespaceText(*document);
    return document;
}

} // namespace vorsel::detail
