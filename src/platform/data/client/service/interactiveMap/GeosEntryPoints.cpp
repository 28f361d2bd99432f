// The GEOS C entry points the geometry converter calls, forwarded to the library mapped on first use: the executable
// does not depend on GEOS, so runs that compute no map geometry never map it (nor its C++ core).
#include <geos_c.h>

#include <stdexcept>
#include <string>

#include "base/http/LoadedLibrary.h"

namespace {

// Every entry point forwarded below, listed once: the table's fields, the names looked up and their order follow.
#define QEV_GEOS_ENTRY_POINTS(X)            \
    X(GEOS_init_r)                          \
    X(GEOS_finish_r)                        \
    X(GEOSContext_setErrorMessageHandler_r) \
    X(GEOSFree_r)                           \
    X(GEOSGeoJSONReader_create_r)           \
    X(GEOSGeoJSONReader_destroy_r)          \
    X(GEOSGeoJSONReader_readGeometry_r)     \
    X(GEOSGeoJSONWriter_create_r)           \
    X(GEOSGeoJSONWriter_destroy_r)          \
    X(GEOSGeoJSONWriter_writeGeometry_r)    \
    X(GEOSGeom_createPointFromXY_r)         \
    X(GEOSGeom_createLineString_r)          \
    X(GEOSGeom_createRectangle_r)           \
    X(GEOSGeom_destroy_r)                   \
    X(GEOSCoordSeq_create_r)                \
    X(GEOSCoordSeq_setXY_r)                 \
    X(GEOSGeom_getXMin_r)                   \
    X(GEOSGeom_getXMax_r)                   \
    X(GEOSGeom_getYMin_r)                   \
    X(GEOSGeom_getYMax_r)                   \
    X(GEOSisEmpty_r)                        \
    X(GEOSIntersection_r)                   \
    X(GEOSEqualsExact_r)                    \
    X(GEOSCovers_r)

// A table with one function pointer per listed entry point. Each field takes its type from the
// declaration in geos_c.h, so a change of signature in the header reaches the table without an
// edit here.
struct GeosApi {
// The leading :: names the function from the header, since the field declared in the same line
// bears the same name.
#define QEV_GEOS_FIELD(name) decltype(&::name) name;
    QEV_GEOS_ENTRY_POINTS(QEV_GEOS_FIELD)
#undef QEV_GEOS_FIELD
};

// Builds the whole table or throws: the filled struct is returned only after the last name is
// resolved, so no caller sees a table with gaps.
GeosApi load() {
    try {
        // The library stays mapped once loaded.
#define QEV_GEOS_NAME(name) #name,
        // #name turns each listed identifier into a string, so the looked-up names cannot drift
        // from the field names.
        const base::http::LoadedLibrary library("libgeos_c.so.1", {QEV_GEOS_ENTRY_POINTS(QEV_GEOS_NAME)});
#undef QEV_GEOS_NAME
        // Value-initialised, so every pointer is null until its turn below.
        GeosApi api{};
        std::size_t index = 0;
// Symbols are fetched by position, not by name: index runs through the same list that named them,
// so GEOS_init_r takes symbol 0 and GEOSCovers_r, the last of the 24, symbol 23. The cast is
// unchecked; only the shared list keeps address and type together.
#define QEV_GEOS_RESOLVE(name) api.name = reinterpret_cast<decltype(api.name)>(library.symbol(index++));
        QEV_GEOS_ENTRY_POINTS(QEV_GEOS_RESOLVE)
#undef QEV_GEOS_RESOLVE
        return api;
    } catch (const std::exception& e) {
        // The prefix tells the caller what failed; the text of the original error follows it.
        throw std::runtime_error(std::string("Cannot compute map geometry: ") + e.what());
    }
}

// Loaded once, by the first caller; a failed load is tried again by the next one.
const GeosApi& geos() {
    // Initialisation of a local static is thread-safe: threads that arrive during the first load
    // wait for it, and later calls read the finished table without loading.
    static const GeosApi api = load();
    return api;
}

}  // namespace

extern "C" {

// Inside the body the name after geos(). is the table's pointer, not this function, so the call
// does not recurse. As in every forwarder here, a failed load leaves as std::runtime_error rather
// than as a GEOS error value.
GEOSContextHandle_t GEOS_init_r(void) {
    return geos().GEOS_init_r();
}

void GEOS_finish_r(GEOSContextHandle_t handle) {
    geos().GEOS_finish_r(handle);
}

// Returns the handler that was set before; userData is handed back to ef with each message.
GEOSMessageHandler_r GEOSContext_setErrorMessageHandler_r(GEOSContextHandle_t extHandle, GEOSMessageHandler_r ef,
                                                          void* userData) {
    return geos().GEOSContext_setErrorMessageHandler_r(extHandle, ef, userData);
}

// For buffers that GEOS allocated, such as the text from GEOSGeoJSONWriter_writeGeometry_r; plain
// free or delete does not fit them.
void GEOSFree_r(GEOSContextHandle_t handle, void* buffer) {
    geos().GEOSFree_r(handle, buffer);
}

GEOSGeoJSONReader* GEOSGeoJSONReader_create_r(GEOSContextHandle_t handle) {
    return geos().GEOSGeoJSONReader_create_r(handle);
}

void GEOSGeoJSONReader_destroy_r(GEOSContextHandle_t handle, GEOSGeoJSONReader* reader) {
    geos().GEOSGeoJSONReader_destroy_r(handle, reader);
}

// Null means the text could not be read; otherwise the caller owns the geometry and ends it with
// GEOSGeom_destroy_r.
GEOSGeometry* GEOSGeoJSONReader_readGeometry_r(GEOSContextHandle_t handle, GEOSGeoJSONReader* reader,
                                               const char* geojson) {
    return geos().GEOSGeoJSONReader_readGeometry_r(handle, reader, geojson);
}

GEOSGeoJSONWriter* GEOSGeoJSONWriter_create_r(GEOSContextHandle_t handle) {
    return geos().GEOSGeoJSONWriter_create_r(handle);
}

void GEOSGeoJSONWriter_destroy_r(GEOSContextHandle_t handle, GEOSGeoJSONWriter* writer) {
    geos().GEOSGeoJSONWriter_destroy_r(handle, writer);
}

// The returned text belongs to the caller and goes back through GEOSFree_r.
char* GEOSGeoJSONWriter_writeGeometry_r(GEOSContextHandle_t handle, GEOSGeoJSONWriter* writer, const GEOSGeometry* g,
                                        int indent) {
    return geos().GEOSGeoJSONWriter_writeGeometry_r(handle, writer, g, indent);
}

GEOSGeometry* GEOSGeom_createPointFromXY_r(GEOSContextHandle_t handle, double x, double y) {
    return geos().GEOSGeom_createPointFromXY_r(handle, x, y);
}

// The new line takes over the sequence s, so the caller must not destroy s afterwards.
GEOSGeometry* GEOSGeom_createLineString_r(GEOSContextHandle_t handle, GEOSCoordSequence* s) {
    return geos().GEOSGeom_createLineString_r(handle, s);
}

// Both minima come before both maxima; four doubles in another order would compile unnoticed.
GEOSGeometry* GEOSGeom_createRectangle_r(GEOSContextHandle_t handle, double xmin, double ymin, double xmax,
                                         double ymax) {
    return geos().GEOSGeom_createRectangle_r(handle, xmin, ymin, xmax, ymax);
}

void GEOSGeom_destroy_r(GEOSContextHandle_t handle, GEOSGeometry* g) {
    geos().GEOSGeom_destroy_r(handle, g);
}

GEOSCoordSequence* GEOSCoordSeq_create_r(GEOSContextHandle_t handle, unsigned int size, unsigned int dims) {
    return geos().GEOSCoordSeq_create_r(handle, size, dims);
}

int GEOSCoordSeq_setXY_r(GEOSContextHandle_t handle, GEOSCoordSequence* s, unsigned int idx, double x, double y) {
    return geos().GEOSCoordSeq_setXY_r(handle, s, idx, x, y);
}

// The result travels through value; the return code is 0 on failure, so it has to be checked
// before value is used. The three calls below work alike.
int GEOSGeom_getXMin_r(GEOSContextHandle_t handle, const GEOSGeometry* g, double* value) {
    return geos().GEOSGeom_getXMin_r(handle, g, value);
}

int GEOSGeom_getXMax_r(GEOSContextHandle_t handle, const GEOSGeometry* g, double* value) {
    return geos().GEOSGeom_getXMax_r(handle, g, value);
}

int GEOSGeom_getYMin_r(GEOSContextHandle_t handle, const GEOSGeometry* g, double* value) {
    return geos().GEOSGeom_getYMin_r(handle, g, value);
}

int GEOSGeom_getYMax_r(GEOSContextHandle_t handle, const GEOSGeometry* g, double* value) {
    return geos().GEOSGeom_getYMax_r(handle, g, value);
}

// Three-valued, like the other char predicates below: 1 is true, 0 false and 2 an error, so a bare
// truth test would take an error for true.
char GEOSisEmpty_r(GEOSContextHandle_t handle, const GEOSGeometry* g) {
    return geos().GEOSisEmpty_r(handle, g);
}

// Gives a new geometry owned by the caller, or null on error; g1 and g2 stay with their owners.
GEOSGeometry* GEOSIntersection_r(GEOSContextHandle_t handle, const GEOSGeometry* g1, const GEOSGeometry* g2) {
    return geos().GEOSIntersection_r(handle, g1, g2);
}

char GEOSEqualsExact_r(GEOSContextHandle_t handle, const GEOSGeometry* g1, const GEOSGeometry* g2, double tolerance) {
    return geos().GEOSEqualsExact_r(handle, g1, g2, tolerance);
}

// The order matters: the question is whether g1 covers g2, not the reverse.
char GEOSCovers_r(GEOSContextHandle_t handle, const GEOSGeometry* g1, const GEOSGeometry* g2) {
    return geos().GEOSCovers_r(handle, g1, g2);
}

}  // extern "C"
