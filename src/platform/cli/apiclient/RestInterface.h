#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/apiclient/RestOperation.h"

// The declarations of REST interfaces: an interface is a struct of `Operation` constants, each declared once with
// its method, path template, headers, answer type and parameters; the typed call and the query-map call of every
// operation come from that declaration.
//
//     struct ItemsApi : apiclient::RestInterface {
//         static inline const Declare declare{"ItemsApi", ACCEPT_JSON};
//         static inline const auto getItems =
//             declare.get<model::ItemPage>("getItems", "/items/{kind}", path("kind"), text("pageToken"));
//     };
//     ItemsApi::getItems(client, "k", token);             // typed arguments
//     ItemsApi::getItems.withQuery(client, "k", query);   // the query already encoded
namespace ostrel::platform::cli::apiclient {

// The kinds of parameters. A kind gives the type of its value (`Arg`), whether it is part of the query, the type
// names it adds to the operation's name in the request log and failures (`addTypes`) and how its value joins the
// request (`apply`); an interface may define a kind of its own the same way.

// A path value, sent as one percent-encoded segment ("/" as "%2F").
struct PathParam {
    using Arg = std::string;
    static constexpr bool IN_QUERY = false;
    std::string_view name;
    void addTypes(std::vector<std::string>& types) const { types.push_back("String"); }
    void apply(RestArgs& args, const Arg& value) const { args.path(std::string(name), value); }
};

// A query value: text, a 32-bit or 64-bit number or a boolean, percent-encoded; an absent value leaves its key out.
template <class T>
struct QueryParam {
    using Arg = std::optional<T>;
    static constexpr bool IN_QUERY = true;
    std::string_view name;
    void addTypes(std::vector<std::string>& types) const {
        if constexpr (std::is_same_v<T, std::string>) {
            types.push_back("String");
        } else if constexpr (std::is_same_v<T, bool>) {
            types.push_back("Boolean");
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            types.push_back("Long");
        } else {
            static_assert(std::is_same_v<T, std::int32_t>, "text, a 32-bit or 64-bit number or a boolean");
            types.push_back("Integer");
        }
    }
    void apply(RestArgs& args, const Arg& value) const {
        if constexpr (std::is_same_v<T, std::string>) {
            args.query(std::string(name), value);
        } else {
            args.query(std::string(name), argumentText(value));
        }
    }
};

// Query keys and their values given as they are, each sent percent-encoded; its type name is "Map".
struct QueryValuesParam {
    using Arg = std::map<std::string, std::string>;
    static constexpr bool IN_QUERY = false;
    void addTypes(std::vector<std::string>& types) const { types.push_back("Map"); }
    void apply(RestArgs& args, const Arg& values) const {
        for (const auto& [key, value] : values) args.query(key, value);
    }
};

// A value that fills the "{name}" placeholder of the operation's headers; an absent value drops the header.
struct HeaderParam {
    using Arg = std::optional<std::string>;
    static constexpr bool IN_QUERY = false;
    std::string_view name;
    void addTypes(std::vector<std::string>& types) const { types.push_back("String"); }
    void apply(RestArgs& args, const Arg& value) const { args.header(std::string(name), value); }
};

// A record sent as the JSON body.
template <class Record>
struct BodyParam {
    using Arg = Record;
    static constexpr bool IN_QUERY = false;
    std::string_view recordName;
    void addTypes(std::vector<std::string>& types) const { types.emplace_back(recordName); }
    void apply(RestArgs& args, const Arg& value) const { args.json(value); }
};

// A record sent as the JSON body with its members in declared order, for services whose bodies keep that order.
template <class Record>
struct OrderedBodyParam {
    using Arg = Record;
    static constexpr bool IN_QUERY = false;
    std::string_view recordName;
    void addTypes(std::vector<std::string>& types) const { types.emplace_back(recordName); }
    void apply(RestArgs& args, const Arg& value) const {
        args.jsonText(base::json::writeCompactInOrder(base::json::toJson(value)));
    }
};

// Bytes sent unchanged as the body.
struct BytesParam {
    using Arg = std::vector<std::byte>;
    static constexpr bool IN_QUERY = false;
    void addTypes(std::vector<std::string>& types) const { types.push_back("byte[]"); }
    void apply(RestArgs& args, const Arg& value) const {
        args.bytes(std::string(reinterpret_cast<const char*>(value.data()), value.size()));
    }
};

// A file whose bytes are streamed from disk as the body.
struct FileParam {
    using Arg = std::filesystem::path;
    static constexpr bool IN_QUERY = false;
    void addTypes(std::vector<std::string>& types) const { types.push_back("File"); }
    void apply(RestArgs& args, const Arg& value) const { args.file(value); }
};

// The request of an operation with parameters and its query-map form, whose construction, copies and destruction are
// compiled once.
struct DeclaredRequest : RestOperation {
    DeclaredRequest();
    DeclaredRequest(const std::string& interfaceName, std::string method, std::string name, std::string pathTemplate,
                    const std::vector<std::pair<std::string, std::string>>& headers);
    explicit DeclaredRequest(RestOperation request);
    DeclaredRequest(const DeclaredRequest& other);
    DeclaredRequest(DeclaredRequest&& other) noexcept;
    DeclaredRequest& operator=(const DeclaredRequest& other);
    DeclaredRequest& operator=(DeclaredRequest&& other) noexcept;
    ~DeclaredRequest();

    RestOperation queryMapForm;

    // Marks the request and its query-map form as safe to repeat (RestOperation::repeatable).
    void markRepeatable() {
        repeatable = true;
        queryMapForm.repeatable = true;
    }
    // The query-map form: this request with the parameter types `types` and "Map".
    void setQueryMapForm(std::vector<std::string> types);
};

// A text of a declaration, as a view: of a string literal (or a constant naming one), taken from constant text only,
// or of a text made at run time, which is kept for the program's life. A view never outlives its text.
struct DeclaredText {
    constexpr DeclaredText() = default;
    consteval DeclaredText(const char* literal) : text(literal) {}
    DeclaredText(std::string made);

    std::string_view text;
};

// One header of an interface's operations as declared: its name and its value, which may hold "{name}" placeholders.
struct DeclaredHeader {
    DeclaredText name;
    DeclaredText value;
};

// The headers of an interface's operations as declared, as views (at most `CAPACITY`).
class DeclaredHeaders {
public:
    static constexpr std::size_t CAPACITY = 8;

    constexpr DeclaredHeaders(std::initializer_list<DeclaredHeader> headers) {
        if (headers.size() > CAPACITY) throw std::length_error("more headers than a declaration holds");
        for (const DeclaredHeader& header : headers) headers_[count_++] = header;
    }

    // The headers as the requests carry them.
    std::vector<std::pair<std::string, std::string>> made() const;

private:
    std::array<DeclaredHeader, CAPACITY> headers_{};
    std::size_t count_ = 0;
};

// What an interface's operations share: its simple name and the headers of its operations.
struct InterfaceDeclaration {
    DeclaredText interfaceName;
    DeclaredHeaders headers;
};

// An operation with its answer type and parameters. Its typed call takes the parameters' values in declaration
// order; its query-map call takes the values of every parameter but the query ones, in declaration order, then the
// whole query (keys and values already encoded; a map to optional values leaves the absent ones out). Both answer
// what RestClient::call answers for the answer type.
//
// A declaration keeps its literal texts as views, views its interface's declaration (which outlives it) and builds its
// request on first use: the hundreds of static declarations are constants, which no start-up code builds.
template <class Answer, class... Params>
struct Operation {
    static constexpr bool HAS_QUERY = (Params::IN_QUERY || ...);

    constexpr Operation(const InterfaceDeclaration* interface, DeclaredText method, DeclaredText name,
                        DeclaredText pathTemplate, std::tuple<Params...> declared)
        : params(std::move(declared)),
          interface_(interface),
          method_(std::move(method)),
          name_(std::move(name)),
          path_(std::move(pathTemplate)) {}
    // A copy builds its own request again on its first use.
    constexpr Operation(const Operation& other)
        : params(other.params),
          interface_(other.interface_),
          method_(other.method_),
          name_(other.name_),
          path_(other.path_),
          repeatable_(other.repeatable_) {}
    Operation& operator=(const Operation&) = delete;
    constexpr ~Operation() { delete request_; }

    // This operation marked as safe to repeat (RestOperation::repeatable).
    constexpr Operation repeatableOperation() const {
        Operation marked(*this);
        marked.repeatable_ = true;
        return marked;
    }

    // The request, with its query-map form; built once, on the first call from any thread.
    const DeclaredRequest& request() const {
        std::call_once(built_, [this] {
            DeclaredRequest built(std::string(interface_->interfaceName.text), std::string(method_.text),
                                  std::string(name_.text), std::string(path_.text), interface_->headers.made());
            std::apply([&built](const Params&... param) { (param.addTypes(built.parameterTypes), ...); }, params);
            if constexpr (HAS_QUERY) {
                std::vector<std::string> types;
                std::apply(
                    [&types](const Params&... param) { ((Params::IN_QUERY ? void() : param.addTypes(types)), ...); },
                    params);
                built.setQueryMapForm(std::move(types));
            }
            if (repeatable_) built.markRepeatable();
            request_ = new const DeclaredRequest(std::move(built));
        });
        return *request_;
    }
    operator const RestOperation&() const { return request(); }

    // The request arguments of a typed call.
    RestArgs args(const typename Params::Arg&... values) const {
        RestArgs out;
        applyAll(out, std::index_sequence_for<Params...>{}, values...);
        return out;
    }

    auto operator()(const RestClient& client, const typename Params::Arg&... values) const {
        return client.callAs<Answer>(request(), args(values...));
    }

    // A download: the answer body streamed to `target` (through "<target>.part", renamed when complete).
    InputStreamHolder download(
        const RestClient& client, const std::filesystem::path& target,
        const typename Params::Arg&... values) const requires std::is_same_v<Answer, InputStreamHolder> {
        return client.download(request(), args(values...), target);
    }

    template <class... Values>
    auto withQuery(const RestClient& client, const Values&... values) const {
        static_assert(HAS_QUERY, "an operation without a query has no query-map form");
        static_assert(sizeof...(Values) == NON_QUERY_COUNT + 1, "the values of the other parameters, then the query");
        RestArgs out;
        const auto given = std::forward_as_tuple(values...);
        applyNonQuery(out, given, std::index_sequence_for<Params...>{});
        out.encodedQueries(std::get<NON_QUERY_COUNT>(given));
        return client.callAs<Answer>(request().queryMapForm, out);
    }

    std::tuple<Params...> params;

private:
    static constexpr std::size_t NON_QUERY_COUNT = ((Params::IN_QUERY ? 0 : 1) + ... + 0);

    // The position among the values of the query-map call of parameter I.
    template <std::size_t I>
    static constexpr std::size_t nonQueryIndex() {
        constexpr bool inQuery[] = {Params::IN_QUERY..., false};
        std::size_t index = 0;
        for (std::size_t i = 0; i < I; ++i) index += inQuery[i] ? 0 : 1;
        return index;
    }

    template <std::size_t... I>
    void applyAll(RestArgs& out, std::index_sequence<I...>, const typename Params::Arg&... values) const {
        (std::get<I>(params).apply(out, values), ...);
    }

    template <class Given, std::size_t... I>
    void applyNonQuery(RestArgs& out, const Given& given, std::index_sequence<I...>) const {
        (applyOne<I>(out, given), ...);
    }

    template <std::size_t I, class Given>
    void applyOne(RestArgs& out, const Given& given) const {
        using Param = std::tuple_element_t<I, std::tuple<Params...>>;
        if constexpr (!Param::IN_QUERY) {
            std::get<I>(params).apply(out, typename Param::Arg(std::get<nonQueryIndex<I>()>(given)));
        }
    }

    const InterfaceDeclaration* interface_;
    DeclaredText method_;
    DeclaredText name_;
    DeclaredText path_;
    bool repeatable_ = false;
    mutable std::once_flag built_;
    // On the heap: a declaration not yet used stays small. Owned, and a plain pointer so that a declaration is a
    // constant.
    mutable const DeclaredRequest* request_ = nullptr;
};

// The base of a REST interface: the parameter kinds and the declaration of its operations.
struct RestInterface {
    using Headers = DeclaredHeaders;
    static constexpr Headers ACCEPT_JSON = {{"Accept", "application/json"}};
    static constexpr Headers SEND_JSON = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    // JSON that reads (READ_WITH_CALL_IDS) or writes (WRITE_WITH_CALL_IDS) naming the caller's correlation and
    // request identifiers; an absent one leaves its header out.
    static constexpr Headers READ_WITH_CALL_IDS = {
        {"Accept", "application/json"}, {"X-Correlation-ID", "{xCorrelationID}"}, {"X-Request-ID", "{xRequestID}"}};
    static constexpr Headers WRITE_WITH_CALL_IDS = {{"Content-Type", "application/json"},
                                                    {"Accept", "application/json"},
                                                    {"X-Correlation-ID", "{xCorrelationID}"},
                                                    {"X-Request-ID", "{xRequestID}"}};

    static constexpr PathParam path(std::string_view name) { return {name}; }
    static constexpr QueryParam<std::string> text(std::string_view name) { return {name}; }
    static constexpr QueryParam<std::int32_t> number(std::string_view name) { return {name}; }
    static constexpr QueryParam<std::int64_t> longNumber(std::string_view name) { return {name}; }
    static constexpr QueryParam<bool> flag(std::string_view name) { return {name}; }
    static constexpr QueryValuesParam queryValues() { return {}; }
    static constexpr HeaderParam header(std::string_view name) { return {name}; }
    template <class Record>
    static constexpr BodyParam<Record> body(std::string_view recordName) {
        return {recordName};
    }
    template <class Record>
    static constexpr OrderedBodyParam<Record> orderedBody(std::string_view recordName) {
        return {recordName};
    }
    static constexpr BytesParam bytes() { return {}; }
    static constexpr FileParam file() { return {}; }

    // Declares the operations of one interface: its name and the headers of its operations unless one names its own.
    // Its operations view it, so it outlives them: a temporary declaration declares none.
    class Declare {
    public:
        constexpr Declare(DeclaredText interfaceName, Headers headers) : interface_{interfaceName, headers} {}

        // The same interface with other headers.
        constexpr Declare with(Headers headers) const { return Declare(interface_.interfaceName, headers); }

        template <class Answer = void, class... Params>
        constexpr auto operation(DeclaredText method, DeclaredText name, DeclaredText pathTemplate,
                                 Params... params) const& {
            if constexpr (sizeof...(Params) == 0) {
                return Operation<Answer>{request(method.text, name.text, pathTemplate.text)};
            } else {
                return Operation<Answer, Params...>(&interface_, std::move(method), std::move(name),
                                                    std::move(pathTemplate),
                                                    std::tuple<Params...>(std::move(params)...));
            }
        }
        template <class Answer = void, class... Params>
        constexpr auto get(DeclaredText name, DeclaredText pathTemplate, Params... params) const& {
            return operation<Answer>("GET", std::move(name), std::move(pathTemplate), std::move(params)...);
        }
        template <class Answer = void, class... Params>
        constexpr auto post(DeclaredText name, DeclaredText pathTemplate, Params... params) const& {
            return operation<Answer>("POST", std::move(name), std::move(pathTemplate), std::move(params)...);
        }
        template <class Answer = void, class... Params>
        constexpr auto put(DeclaredText name, DeclaredText pathTemplate, Params... params) const& {
            return operation<Answer>("PUT", std::move(name), std::move(pathTemplate), std::move(params)...);
        }
        template <class Answer = void, class... Params>
        constexpr auto patch(DeclaredText name, DeclaredText pathTemplate, Params... params) const& {
            return operation<Answer>("PATCH", std::move(name), std::move(pathTemplate), std::move(params)...);
        }
        template <class Answer = void, class... Params>
        constexpr auto del(DeclaredText name, DeclaredText pathTemplate, Params... params) const& {
            return operation<Answer>("DELETE", std::move(name), std::move(pathTemplate), std::move(params)...);
        }

        template <class Answer = void, class... Any>
        void operation(Any&&...) const&& = delete;
        template <class Answer = void, class... Any>
        void get(Any&&...) const&& = delete;
        template <class Answer = void, class... Any>
        void post(Any&&...) const&& = delete;
        template <class Answer = void, class... Any>
        void put(Any&&...) const&& = delete;
        template <class Answer = void, class... Any>
        void patch(Any&&...) const&& = delete;
        template <class Answer = void, class... Any>
        void del(Any&&...) const&& = delete;

    private:
        // The request of an operation without parameters.
        RestOperation request(std::string_view method, std::string_view name, std::string_view pathTemplate) const;

        InterfaceDeclaration interface_;
    };
};

}  // namespace ostrel::platform::cli::apiclient
