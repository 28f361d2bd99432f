/*
 * Converts geometries between the GeoJSON model and GEOS and runs planar operations on them.
 * GeoJSON text is the bridge both ways: input is checked before GEOS parses it, and output is
 * rounded after it is parsed back. GEOS calls use a context that belongs to the calling thread and
 * keeps the last error text, which goes into the std::invalid_argument thrown on failure. Results
 * are wrapped at once in shared handles, which free them with the last reference.
 */
#include "platform/data/client/service/interactiveMap/GeometryConverter.h"

#include <geos_c.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <variant>

#include "base/json/JsonRecords.h"

namespace ostrel::platform::data::client::service::interactiveMap {

namespace {

// The GEOS context of the calling thread, with the last error message it reported.
struct Context {
    GEOSContextHandle_t handle = nullptr;
    GEOSGeoJSONReader* reader = nullptr;
    GEOSGeoJSONWriter* writer = nullptr;
    std::string lastError;

    Context() {
        handle = GEOS_init_r();
        // A failing GEOS call returns only null or an error code; its message comes through this
        // callback and is kept for fail.
        GEOSContext_setErrorMessageHandler_r(
            handle,
            [](const char* message, void* self) { static_cast<Context*>(self)->lastError = message ? message : ""; },
            this);
        reader = GEOSGeoJSONReader_create_r(handle);
        writer = GEOSGeoJSONWriter_create_r(handle);
    }
    // The reader and writer were created on the handle, so they are destroyed before it is
    // finished.
    ~Context() {
        GEOSGeoJSONWriter_destroy_r(handle, writer);
        GEOSGeoJSONReader_destroy_r(handle, reader);
        GEOS_finish_r(handle);
    }
    // GEOS holds the address of this object for the error callback, so it must not be copied or
    // moved elsewhere.
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Call it on the same thread right after the failing GEOS call, since a later error replaces
    // the message.
    [[noreturn]] void fail(const std::string& what) {
        throw std::invalid_argument(what + (lastError.empty() ? std::string() : ": " + lastError));
    }
};

// A GEOS handle must not be used by two threads at once. Each thread makes its own at first use
// and frees it at exit, so no lock is needed.
Context& context() {
    thread_local Context c;
    return c;
}

// Coordinates with at most 8 decimal places.
double rounded(double v) {
    if (!std::isfinite(v)) return v;
    // For example, 13.123456789 becomes 1312345678.9, is rounded to 1312345679 and gives
    // 13.12345679.
    const double r = std::round(v * 1e8) / 1e8;
    // A tiny negative value such as -0.000000001 rounds to -0.0, which equals 0 and is replaced by
    // a plain 0.0.
    return r == 0 ? 0.0 : r;
}

void roundPositions(std::vector<geojson::Position>& positions) {
    for (auto& p : positions)
        for (auto& c : p) c = rounded(c);
}

void roundGeometry(geojson::Geometry& g);

struct Rounder {
    void operator()(geojson::Point& p) const {
        for (auto& c : p.coordinates) c = rounded(c);
    }
    void operator()(geojson::LineString& l) const { roundPositions(l.coordinates); }
    void operator()(geojson::MultiPoint& m) const { roundPositions(m.coordinates); }
    void operator()(geojson::Polygon& p) const {
        for (auto& ring : p.coordinates) roundPositions(ring);
    }
    void operator()(geojson::MultiLineString& m) const {
        for (auto& line : m.coordinates) roundPositions(line);
    }
    void operator()(geojson::MultiPolygon& m) const {
        for (auto& polygon : m.coordinates)
            for (auto& ring : polygon) roundPositions(ring);
    }
    void operator()(geojson::GeometryCollection& c) const {
        for (auto& g : c.geometries) roundGeometry(g);
    }
};

void roundGeometry(geojson::Geometry& g) {
    // This is a copy of the variant, so g changes only when it is rebuilt from the rounded copy
    // below.
    auto kind = g.kind();
    std::visit(Rounder{}, kind);
    g = geojson::Geometry(std::move(kind));
}

// GEOS reads the first two numbers of a position unchecked: positions are checked before they reach it.
void checkPositions(const std::vector<geojson::Position>& positions);

// The third number is the optional altitude. NaN and infinity are refused here because JSON has no
// way to write them.
void checkPosition(const geojson::Position& p) {
    if (p.size() < 2 || p.size() > 3)
        throw std::invalid_argument("Cannot read geometry: a position has 2 or 3 numbers");
    for (double c : p) {
        if (!std::isfinite(c)) throw std::invalid_argument("Cannot read geometry: a coordinate is not a finite number");
    }
}

void checkPositions(const std::vector<geojson::Position>& positions) {
    for (const auto& p : positions) checkPosition(p);
}

void checkGeometry(const geojson::Geometry& g);

struct Checker {
    void operator()(const geojson::Point& p) const { checkPosition(p.coordinates); }
    void operator()(const geojson::LineString& l) const { checkPositions(l.coordinates); }
    void operator()(const geojson::MultiPoint& m) const { checkPositions(m.coordinates); }
    void operator()(const geojson::Polygon& p) const {
        for (const auto& ring : p.coordinates) checkPositions(ring);
    }
    void operator()(const geojson::MultiLineString& m) const {
        for (const auto& line : m.coordinates) checkPositions(line);
    }
    void operator()(const geojson::MultiPolygon& m) const {
        for (const auto& polygon : m.coordinates)
            for (const auto& ring : polygon) checkPositions(ring);
    }
    void operator()(const geojson::GeometryCollection& c) const {
        for (const auto& g : c.geometries) checkGeometry(g);
    }
};

void checkGeometry(const geojson::Geometry& g) {
    std::visit(Checker{}, g.kind());
}

}  // namespace

// Sole owner of one GEOS geometry. It is freed through the context of the thread that drops the
// last reference, which need not be the thread that created it.
struct PlanarGeometry::Handle {
    GEOSGeometry* geometry;
    explicit Handle(GEOSGeometry* g) : geometry(g) {}
    ~Handle() {
        if (geometry) GEOSGeom_destroy_r(context().handle, geometry);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

namespace {

// Takes ownership of g; null is how GEOS reports a failed construction, and it becomes an
// exception.
PlanarGeometry own(GEOSGeometry* g, const char* what) {
    if (!g) context().fail(what);
    return PlanarGeometry(std::make_shared<PlanarGeometry::Handle>(g));
}

// GEOS predicates return 0 for false, 1 for true and 2 for an error, so the result must not be
// used directly as a bool.
bool predicate(char result, const char* what) {
    if (result == 2) context().fail(what);
    return result == 1;
}

}  // namespace

geojson::BoundingBox PlanarGeometry::envelope() const {
    auto& c = context();
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // An empty geometry has no extent and the calls below would report failure for it, so it gets
    // a default box.
    if (GEOSisEmpty_r(c.handle, handle_->geometry) == 1) return {};
    if (!GEOSGeom_getXMin_r(c.handle, handle_->geometry, &minX) ||
        !GEOSGeom_getYMin_r(c.handle, handle_->geometry, &minY) ||
        !GEOSGeom_getXMax_r(c.handle, handle_->geometry, &maxX) ||
        !GEOSGeom_getYMax_r(c.handle, handle_->geometry, &maxY)) {
        c.fail("Cannot compute the envelope");
    }
    return {minX, minY, maxX, maxY};
}

bool PlanarGeometry::isEmpty() const {
    return predicate(GEOSisEmpty_r(context().handle, handle_->geometry), "Cannot test emptiness");
}

// With tolerance 0 the vertices must match in value and order: the same ring begun at another
// vertex is not equal.
bool PlanarGeometry::equalsExact(const PlanarGeometry& other) const {
    return predicate(GEOSEqualsExact_r(context().handle, handle_->geometry, other.handle_->geometry, 0.0),
                     "Cannot compare geometries");
}

// Boundary points count: a polygon covers a point on its edge.
bool PlanarGeometry::covers(const PlanarGeometry& other) const {
    return predicate(GEOSCovers_r(context().handle, handle_->geometry, other.handle_->geometry),
                     "Cannot test coverage");
}

// Operands that do not meet give an empty geometry, not a failure.
PlanarGeometry PlanarGeometry::intersection(const PlanarGeometry& other) const {
    return own(GEOSIntersection_r(context().handle, handle_->geometry, other.handle_->geometry),
               "Cannot intersect geometries");
}

PlanarGeometry GeometryConverter::convertToPlanar(const geojson::Geometry& geometry) {
    auto& c = context();
    checkGeometry(geometry);
    // Faults beyond the coordinates, such as a ring that is not closed, are left for GEOS to
    // reject.
    return own(GEOSGeoJSONReader_readGeometry_r(c.handle, c.reader, geometry.toJson().c_str()), "Cannot read geometry");
}

geojson::Geometry GeometryConverter::convertFromPlanar(const PlanarGeometry& geometry) {
    auto& c = context();
    char* text = GEOSGeoJSONWriter_writeGeometry_r(c.handle, c.writer, geometry.handle().geometry, -1);
    if (!text) c.fail("Cannot write geometry");
    std::string json(text);
    // The text belongs to GEOS, so it is copied and freed before the parse, which may throw.
    GEOSFree_r(c.handle, text);
    auto model = geojson::Geometry::fromJson(base::json::parseJson(json));
    roundGeometry(model);
    return model;
}

PlanarGeometry GeometryConverter::toPlanarGeometry(const geojson::BoundingBox& bbox) {
    auto& c = context();
    // Corners may come in either order: west 10 and east 5 give x from 5 to 10.
    const double minX = std::min(bbox.westLongitude, bbox.eastLongitude);
    const double maxX = std::max(bbox.westLongitude, bbox.eastLongitude);
    const double minY = std::min(bbox.southLatitude, bbox.northLatitude);
    const double maxY = std::max(bbox.southLatitude, bbox.northLatitude);
    // A box without extent on both axes becomes a point, and one without extent on a single axis a
    // line: longitude 5 to 5 with latitude 7 to 9 gives the line from (5, 7) to (5, 9).
    if (minX == maxX && minY == maxY) return own(GEOSGeom_createPointFromXY_r(c.handle, minX, minY), "Cannot build");
    if (minX == maxX || minY == maxY) {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(c.handle, 2, 2);
        if (!seq) c.fail("Cannot build a line");
        GEOSCoordSeq_setXY_r(c.handle, seq, 0, minX, minY);
        GEOSCoordSeq_setXY_r(c.handle, seq, 1, maxX, maxY);
        // GEOS takes over the sequence here, so it must not be destroyed afterwards.
        return own(GEOSGeom_createLineString_r(c.handle, seq), "Cannot build a line");
    }
    return own(GEOSGeom_createRectangle_r(c.handle, minX, minY, maxX, maxY), "Cannot build a rectangle");
}

}  // namespace ostrel::platform::data::client::service::interactiveMap
