// The GEOS C entry points the geometry converter calls, forwarded to the library mapped on first use: the executable
// does not depend on GEOS, so runs that compute no map geometry never map it (nor its C++ core).
#include <geos_c.h>

#include <stdexcept>
#include <string>

#include "base/http/LoadedLibrary.h"

namespace {

struct GeosApi {
    decltype(&::GEOS_init_r) GEOS_init_r;
    decltype(&::GEOS_finish_r) GEOS_finish_r;
    decltype(&::GEOSContext_setErrorMessageHandler_r) GEOSContext_setErrorMessageHandler_r;
    decltype(&::GEOSFree_r) GEOSFree_r;
    decltype(&::GEOSGeoJSONReader_create_r) GEOSGeoJSONReader_create_r;
    decltype(&::GEOSGeoJSONReader_destroy_r) GEOSGeoJSONReader_destroy_r;
    decltype(&::GEOSGeoJSONReader_readGeometry_r) GEOSGeoJSONReader_readGeometry_r;
    decltype(&::GEOSGeoJSONWriter_create_r) GEOSGeoJSONWriter_create_r;
    decltype(&::GEOSGeoJSONWriter_destroy_r) GEOSGeoJSONWriter_destroy_r;
    decltype(&::GEOSGeoJSONWriter_writeGeometry_r) GEOSGeoJSONWriter_writeGeometry_r;
    decltype(&::GEOSGeom_createPointFromXY_r) GEOSGeom_createPointFromXY_r;
    decltype(&::GEOSGeom_createLineString_r) GEOSGeom_createLineString_r;
    decltype(&::GEOSGeom_createRectangle_r) GEOSGeom_createRectangle_r;
    decltype(&::GEOSGeom_destroy_r) GEOSGeom_destroy_r;
    decltype(&::GEOSCoordSeq_create_r) GEOSCoordSeq_create_r;
    decltype(&::GEOSCoordSeq_setXY_r) GEOSCoordSeq_setXY_r;
    decltype(&::GEOSGeom_getXMin_r) GEOSGeom_getXMin_r;
    decltype(&::GEOSGeom_getXMax_r) GEOSGeom_getXMax_r;
    decltype(&::GEOSGeom_getYMin_r) GEOSGeom_getYMin_r;
    decltype(&::GEOSGeom_getYMax_r) GEOSGeom_getYMax_r;
    decltype(&::GEOSisEmpty_r) GEOSisEmpty_r;
    decltype(&::GEOSIntersection_r) GEOSIntersection_r;
    decltype(&::GEOSEqualsExact_r) GEOSEqualsExact_r;
    decltype(&::GEOSCovers_r) GEOSCovers_r;
};

GeosApi load() {
    try {
        // The order of the names is the order of the fields above; the library stays mapped once loaded.
        const base::http::LoadedLibrary library("libgeos_c.so.1", {"GEOS_init_r",
                                                                   "GEOS_finish_r",
                                                                   "GEOSContext_setErrorMessageHandler_r",
                                                                   "GEOSFree_r",
                                                                   "GEOSGeoJSONReader_create_r",
                                                                   "GEOSGeoJSONReader_destroy_r",
                                                                   "GEOSGeoJSONReader_readGeometry_r",
                                                                   "GEOSGeoJSONWriter_create_r",
                                                                   "GEOSGeoJSONWriter_destroy_r",
                                                                   "GEOSGeoJSONWriter_writeGeometry_r",
                                                                   "GEOSGeom_createPointFromXY_r",
                                                                   "GEOSGeom_createLineString_r",
                                                                   "GEOSGeom_createRectangle_r",
                                                                   "GEOSGeom_destroy_r",
                                                                   "GEOSCoordSeq_create_r",
                                                                   "GEOSCoordSeq_setXY_r",
                                                                   "GEOSGeom_getXMin_r",
                                                                   "GEOSGeom_getXMax_r",
                                                                   "GEOSGeom_getYMin_r",
                                                                   "GEOSGeom_getYMax_r",
                                                                   "GEOSisEmpty_r",
                                                                   "GEOSIntersection_r",
                                                                   "GEOSEqualsExact_r",
                                                                   "GEOSCovers_r"});
        GeosApi api{};
        std::size_t index = 0;
        api.GEOS_init_r = reinterpret_cast<decltype(api.GEOS_init_r)>(library.symbol(index++));
        api.GEOS_finish_r = reinterpret_cast<decltype(api.GEOS_finish_r)>(library.symbol(index++));
        api.GEOSContext_setErrorMessageHandler_r =
            reinterpret_cast<decltype(api.GEOSContext_setErrorMessageHandler_r)>(library.symbol(index++));
        api.GEOSFree_r = reinterpret_cast<decltype(api.GEOSFree_r)>(library.symbol(index++));
        api.GEOSGeoJSONReader_create_r =
            reinterpret_cast<decltype(api.GEOSGeoJSONReader_create_r)>(library.symbol(index++));
        api.GEOSGeoJSONReader_destroy_r =
            reinterpret_cast<decltype(api.GEOSGeoJSONReader_destroy_r)>(library.symbol(index++));
        api.GEOSGeoJSONReader_readGeometry_r =
            reinterpret_cast<decltype(api.GEOSGeoJSONReader_readGeometry_r)>(library.symbol(index++));
        api.GEOSGeoJSONWriter_create_r =
            reinterpret_cast<decltype(api.GEOSGeoJSONWriter_create_r)>(library.symbol(index++));
        api.GEOSGeoJSONWriter_destroy_r =
            reinterpret_cast<decltype(api.GEOSGeoJSONWriter_destroy_r)>(library.symbol(index++));
        api.GEOSGeoJSONWriter_writeGeometry_r =
            reinterpret_cast<decltype(api.GEOSGeoJSONWriter_writeGeometry_r)>(library.symbol(index++));
        api.GEOSGeom_createPointFromXY_r =
            reinterpret_cast<decltype(api.GEOSGeom_createPointFromXY_r)>(library.symbol(index++));
        api.GEOSGeom_createLineString_r =
            reinterpret_cast<decltype(api.GEOSGeom_createLineString_r)>(library.symbol(index++));
        api.GEOSGeom_createRectangle_r =
            reinterpret_cast<decltype(api.GEOSGeom_createRectangle_r)>(library.symbol(index++));
        api.GEOSGeom_destroy_r = reinterpret_cast<decltype(api.GEOSGeom_destroy_r)>(library.symbol(index++));
        api.GEOSCoordSeq_create_r = reinterpret_cast<decltype(api.GEOSCoordSeq_create_r)>(library.symbol(index++));
        api.GEOSCoordSeq_setXY_r = reinterpret_cast<decltype(api.GEOSCoordSeq_setXY_r)>(library.symbol(index++));
        api.GEOSGeom_getXMin_r = reinterpret_cast<decltype(api.GEOSGeom_getXMin_r)>(library.symbol(index++));
        api.GEOSGeom_getXMax_r = reinterpret_cast<decltype(api.GEOSGeom_getXMax_r)>(library.symbol(index++));
        api.GEOSGeom_getYMin_r = reinterpret_cast<decltype(api.GEOSGeom_getYMin_r)>(library.symbol(index++));
        api.GEOSGeom_getYMax_r = reinterpret_cast<decltype(api.GEOSGeom_getYMax_r)>(library.symbol(index++));
        api.GEOSisEmpty_r = reinterpret_cast<decltype(api.GEOSisEmpty_r)>(library.symbol(index++));
        api.GEOSIntersection_r = reinterpret_cast<decltype(api.GEOSIntersection_r)>(library.symbol(index++));
        api.GEOSEqualsExact_r = reinterpret_cast<decltype(api.GEOSEqualsExact_r)>(library.symbol(index++));
        api.GEOSCovers_r = reinterpret_cast<decltype(api.GEOSCovers_r)>(library.symbol(index++));
        return api;
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Cannot compute map geometry: ") + e.what());
    }
}

// Loaded once, by the first caller; a failed load is tried again by the next one.
const GeosApi& geos() {
    static const GeosApi api = load();
    return api;
}

}  // namespace

extern "C" {

GEOSContextHandle_t GEOS_init_r(void) {
    return geos().GEOS_init_r();
}

void GEOS_finish_r(GEOSContextHandle_t handle) {
    geos().GEOS_finish_r(handle);
}

GEOSMessageHandler_r GEOSContext_setErrorMessageHandler_r(GEOSContextHandle_t extHandle, GEOSMessageHandler_r ef,
                                                          void* userData) {
    return geos().GEOSContext_setErrorMessageHandler_r(extHandle, ef, userData);
}

void GEOSFree_r(GEOSContextHandle_t handle, void* buffer) {
    geos().GEOSFree_r(handle, buffer);
}

GEOSGeoJSONReader* GEOSGeoJSONReader_create_r(GEOSContextHandle_t handle) {
    return geos().GEOSGeoJSONReader_create_r(handle);
}

void GEOSGeoJSONReader_destroy_r(GEOSContextHandle_t handle, GEOSGeoJSONReader* reader) {
    geos().GEOSGeoJSONReader_destroy_r(handle, reader);
}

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

char* GEOSGeoJSONWriter_writeGeometry_r(GEOSContextHandle_t handle, GEOSGeoJSONWriter* writer, const GEOSGeometry* g,
                                        int indent) {
    return geos().GEOSGeoJSONWriter_writeGeometry_r(handle, writer, g, indent);
}

GEOSGeometry* GEOSGeom_createPointFromXY_r(GEOSContextHandle_t handle, double x, double y) {
    return geos().GEOSGeom_createPointFromXY_r(handle, x, y);
}

GEOSGeometry* GEOSGeom_createLineString_r(GEOSContextHandle_t handle, GEOSCoordSequence* s) {
    return geos().GEOSGeom_createLineString_r(handle, s);
}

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

char GEOSisEmpty_r(GEOSContextHandle_t handle, const GEOSGeometry* g) {
    return geos().GEOSisEmpty_r(handle, g);
}

GEOSGeometry* GEOSIntersection_r(GEOSContextHandle_t handle, const GEOSGeometry* g1, const GEOSGeometry* g2) {
    return geos().GEOSIntersection_r(handle, g1, g2);
}

char GEOSEqualsExact_r(GEOSContextHandle_t handle, const GEOSGeometry* g1, const GEOSGeometry* g2, double tolerance) {
    return geos().GEOSEqualsExact_r(handle, g1, g2, tolerance);
}

char GEOSCovers_r(GEOSContextHandle_t handle, const GEOSGeometry* g1, const GEOSGeometry* g2) {
    return geos().GEOSCovers_r(handle, g1, g2);
}

}  // extern "C"
