/*
 * Runs a feature read that may have to be broken up, as a chain of steps over futures. A step
 * sends all its requests, then yields the smaller requests still to be sent and the features
 * received so far; the next step works on those requests, and an empty list ends the chain. One
 * shared Run object carries the growing result and the request count through the continuations,
 * while the splitting itself is left to the functions given to the constructor. Only after the
 * last step are the collected answers merged into one.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/runtime/Future.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/json/DataClientJsonFormats.h"
#include "platform/data/client/json/JsonMarshalling.h"
#include "platform/data/client/service/interactiveMap/InteractiveMapEndpoints.h"
#include "platform/data/client/service/interactiveMap/InteractiveMapUtilities.h"

namespace ostrel::platform::data::client::service::interactiveMap {

// Bounds of the splitting of one read: the requests one step may send at once, and all the requests of the read.
// A read that would need more fails, naming the read.
struct SplitLimits {
    // A step of exactly this size still passes. If every request were split in four, steps of 1,
    // 4, 16, 64 and 256 would go through and the next, with 1024, would fail.
    std::size_t maxRequestsPerStep = 256;
    // Counts the first request too, and every request that was later split.
    std::size_t maxRequestsTotal = 4096;
};

// Sends a read; a 513 answer whose criterion can still shrink replaces the read by reads with smaller criteria, step
// after step, until every part is answered; the answers are merged in step order, without exact duplicates and
// within the feature counter's limit.
template <class TRequest, class TCriteria>
class GetFeaturesResponseTooLargeHelper {
public:
    using StepValue = std::pair<std::vector<TRequest>, FeatureCollection>;
    using UnfoldStepResult = base::runtime::Future<std::optional<StepValue>>;

    // The functions are moved into one shared Impl, so reads in progress keep them alive even when
    // the helper itself is gone.
    GetFeaturesResponseTooLargeHelper(std::shared_ptr<HttpHandler> httpHandler,
                                      std::function<TCriteria(const TRequest&)> requestToCriteria,
                                      std::function<bool(const TCriteria&)> canSplitCriteria,
                                      std::function<std::vector<TCriteria>(const TCriteria&)> splitCriteria,
                                      std::function<TRequest(const TRequest&, const TCriteria&)> newRequestWithCriteria,
                                      std::function<std::string(const TRequest&)> describeRequest,
                                      SplitLimits limits = {})
        : impl_(std::make_shared<Impl>(Impl{std::move(httpHandler), std::move(requestToCriteria),
                                            std::move(canSplitCriteria), std::move(splitCriteria),
                                            std::move(newRequestWithCriteria), std::move(describeRequest), limits})) {}

    // The merged collection of the read and all its parts; continuations run on `executor`.
    base::runtime::Future<FeatureCollection> getFeatureCollectionWithSplitting(
        const TRequest& request, const zri::ZRI& zri, const HandlerSettings& settings,
        base::runtime::Executor& executor, std::shared_ptr<FeatureCounter> featureCounter = nullptr) const {
        // The description is taken from the original request, so an error about the limits names
        // the whole read and not one of its parts. The executor is kept as a bare pointer and must
        // outlive the read.
        auto run = std::make_shared<Run>(
            Run{impl_, zri, settings, &executor, featureCounter, impl_->describeRequest(request), 0, {}});
        return steps(run, {request})
            .map(
                [run](const base::runtime::Unit&) {
                    // Runs once, after the chain has ended, so it sees the collections of all
                    // steps.
                    return InteractiveMapUtilities::mergeFeatureCollectionWithLimit(run->collections,
                                                                                    run->featureCounter);
                },
                executor);
    }

    std::string describeRequest(const TRequest& request) const { return impl_->describeRequest(request); }

private:
    struct Impl {
        std::shared_ptr<HttpHandler> httpHandler;
        std::function<TCriteria(const TRequest&)> requestToCriteria;
        // When this says no, a too-large answer becomes the read's error.
        std::function<bool(const TCriteria&)> canSplitCriteria;
        // The parts should be smaller than their source: splitting ends only when the answers fit
        // or canSplitCriteria refuses, and otherwise the limits stop the read with an error.
        std::function<std::vector<TCriteria>(const TCriteria&)> splitCriteria;
        // Has to keep everything but the criterion, since each part must ask the same question
        // about a smaller area or list.
        std::function<TRequest(const TRequest&, const TCriteria&)> newRequestWithCriteria;
        std::function<std::string(const TRequest&)> describeRequest;
        SplitLimits limits;
    };

    // The state of one read: the collections of its steps, in order, and the requests it has sent.
    struct Run {
        std::shared_ptr<const Impl> impl;
        zri::ZRI zri;
        HandlerSettings settings;
        // Not owned.
        base::runtime::Executor* executor;
        std::shared_ptr<FeatureCounter> featureCounter;
        std::string description;
        // Raised by the size of each step before it starts, so requests skipped because the
        // feature limit was reached count as well.
        std::size_t requestsSent;
        // One entry per finished step, including steps in which every answer was too large and no
        // feature came in.
        std::vector<FeatureCollection> collections;
    };

    // Calls itself from the continuation of the step before, so steps never overlap and Run needs
    // no lock. Example: a request is too large and splits in two, giving ({A, B}, no features);
    // the second step gets both answers and gives ({}, features); the third call finds an empty
    // list and ends the chain with two collections stored.
    static base::runtime::Future<base::runtime::Unit> steps(const std::shared_ptr<Run>& run,
                                                            std::vector<TRequest> requests) {
        using base::runtime::Future;
        using base::runtime::Unit;
        // Must come first: processRequests takes the front of its result list and so needs at
        // least one request.
        if (requests.empty()) return Future<Unit>::ready(Unit{});
        const auto& limits = run->impl->limits;
        // Both limits are tested before anything of this step is sent, so a step goes out whole or
        // not at all.
        if (requests.size() > limits.maxRequestsPerStep) {
            return Future<Unit>::failedWith(DataClientNonRetriableException(run->description + " needs more than " +
                                                                            std::to_string(limits.maxRequestsPerStep) +
                                                                            " partial requests in one step"));
        }
        // With 4000 requests counted, a step of 96 still passes and one of 97 fails.
        if (run->requestsSent + requests.size() > limits.maxRequestsTotal) {
            return Future<Unit>::failedWith(DataClientNonRetriableException(run->description + " needs more than " +
                                                                            std::to_string(limits.maxRequestsTotal) +
                                                                            " partial requests"));
        }
        run->requestsSent += requests.size();
        return processRequests(run, requests)
            .flatMap(
                [run](const std::optional<StepValue>& step) {
                    // An absent step ends the chain early without an error; the collections stored
                    // until then are still merged.
                    if (!step) return Future<Unit>::ready(Unit{});
                    // Stored before the next step starts, which keeps the collections in step
                    // order.
                    run->collections.push_back(step->second);
                    return steps(run, step->first);
                },
                *run->executor);
    }

    // Every request is under way before the results are combined, from the left, in list order.
    static UnfoldStepResult processRequests(const std::shared_ptr<Run>& run, const std::vector<TRequest>& requests) {
        std::vector<UnfoldStepResult> results;
        results.reserve(requests.size());
        for (const auto& r : requests) results.push_back(processSingleRequest(run, r));
        // The starting value of the fold; with a single request its result is passed on unchanged.
        UnfoldStepResult combined = results.front();
        for (std::size_t i = 1; i < results.size(); ++i) {
            combined = mergeUnfoldStepsResult(combined, results[i], *run->executor);
        }
        return combined;
    }

    // Waits for a and then for b, which is already running, so the nesting fixes the order of the
    // combination and does not delay the second request.
    static UnfoldStepResult mergeUnfoldStepsResult(const UnfoldStepResult& a, const UnfoldStepResult& b,
                                                   base::runtime::Executor& executor) {
        return a.flatMap(
            [b, &executor](const std::optional<StepValue>& first) {
                return b.map(
                    [first](const std::optional<StepValue>& second) -> std::optional<StepValue> {
                        // One absent side makes the pair absent, and the other side's features are
                        // dropped with it.
                        if (!first || !second) return std::nullopt;
                        StepValue out = *first;
                        // Parts and features are appended separately: ({A1}, f1) with ({B1, B2},
                        // f2) gives ({A1, B1, B2}, f1 f2).
                        out.first.insert(out.first.end(), second->first.begin(), second->first.end());
                        // Duplicates are dropped once, by the final merge.
                        auto& features = out.second.features;
                        // A collection may come without a feature list; it gets an empty one here
                        // so that there is something to append to.
                        if (!features) features.emplace();
                        if (second->second.features) {
                            features->insert(features->end(), second->second.features->begin(),
                                             second->second.features->end());
                        }
                        return out;
                    },
                    executor);
            },
            executor);
    }

    // Has a feature list with nothing in it, as opposed to no list.
    static FeatureCollection emptyCollection() {
        FeatureCollection c;
        c.features.emplace();
        return c;
    }

    static UnfoldStepResult processSingleRequest(const std::shared_ptr<Run>& run, const TRequest& request) {
        // Once enough distinct features are counted, the request is not sent and counts as
        // answered with nothing. The test is made as the request starts, so requests of the same
        // step that are already under way still bring in their features.
        if (run->featureCounter && run->featureCounter->limitReached()) {
            return UnfoldStepResult::ready(StepValue{{}, emptyCollection()});
        }
        // Decided at compile time, so a request type that is no Endpoint still compiles and its
        // reads fail when run.
        if constexpr (std::is_base_of_v<Endpoint, TRequest>) {
            // The template gets its own shared copy, because the caller's list of requests does
            // not outlive the asynchronous call.
            RequestTemplate requestTemplate(run->zri, std::make_shared<const TRequest>(request));
            return run->impl->httpHandler->executeRequest(requestTemplate, run->settings)
                .flatMap(
                    [run, request](const HttpResponse& response) -> UnfoldStepResult {
                        if (response.status == 200) return handleSuccessfulResponse(response, run->featureCounter);
                        // The criterion is examined only for this status; any other status but
                        // 200, and a too-large answer that cannot shrink, goes to convertToError.
                        if (response.status == InteractiveMapUtilities::PAYLOAD_TOO_LARGE &&
                            run->impl->canSplitCriteria(run->impl->requestToCriteria(request))) {
                            // Nothing on this path reads the body, so it is given up explicitly
                            // before the request is replaced.
                            response.entity.body->discard();
                            return recoverWithSmallerRequests(run, request);
                        }
                        return convertToError(run, request, response);
                    },
                    *run->executor);
        } else {
            return UnfoldStepResult::failedWith(
                DataClientNonRetriableException(run->impl->describeRequest(request) + ": this read has no endpoint"));
        }
    }

    // The lambda captures its surroundings by reference, so it has to run within setWith and must
    // not be kept for later.
    static UnfoldStepResult handleSuccessfulResponse(const HttpResponse& response,
                                                     const std::shared_ptr<FeatureCounter>& featureCounter) {
        base::runtime::Promise<std::optional<StepValue>> promise;
        promise.setWith([&]() -> std::optional<StepValue> {
            auto collection = DataClientJsonFormats::JsonFormats.read<FeatureCollection>(
                JsonMarshalling::readJsonText(response.entity));
            // Counted before the move below, which empties the collection.
            if (featureCounter) featureCounter->addFeatures(collection);
            // No parts left: this request is finished.
            return StepValue{{}, std::move(collection)};
        });
        return promise.future();
    }

    // Only prepares the smaller requests and sends none; they go back to steps, where the limits
    // are applied before the next round.
    static UnfoldStepResult recoverWithSmallerRequests(const std::shared_ptr<Run>& run, const TRequest& request) {
        base::runtime::Promise<std::optional<StepValue>> promise;
        promise.setWith([&]() -> std::optional<StepValue> {
            std::vector<TRequest> parts;
            for (const auto& criteria : run->impl->splitCriteria(run->impl->requestToCriteria(request))) {
                parts.push_back(run->impl->newRequestWithCriteria(request, criteria));
            }
            // The refused answer adds no features of its own; they come with the parts.
            return StepValue{std::move(parts), emptyCollection()};
        });
        return promise.future();
    }

    // Describes the request that failed, which may be a small part of the read, together with its
    // status.
    static UnfoldStepResult convertToError(const std::shared_ptr<Run>& run, const TRequest& request,
                                           const HttpResponse& response) {
        return HttpResponseOps::asDataClientException<std::optional<StepValue>>(
            response,
            run->impl->describeRequest(request) + " with unexpected status code " + statusText(response.status),
            *run->executor);
    }

    // Const and shared by all reads of this helper, so reads running at the same time cannot
    // change each other's configuration.
    std::shared_ptr<const Impl> impl_;
};

using IdsResponseTooLargeHelper =
    GetFeaturesResponseTooLargeHelper<GetFeatureCollectionByIds, std::vector<std::string>>;
using BboxResponseTooLargeHelper = GetFeaturesResponseTooLargeHelper<GetFeatureCollectionByBbox, BoundingBox>;
using TileResponseTooLargeHelper = GetFeaturesResponseTooLargeHelper<GetFeatureCollectionByTile, Tile>;
using GeometryResponseTooLargeHelper =
    GetFeaturesResponseTooLargeHelper<GetFeatureCollectionBySpatialSearchGeometry, Geometry>;

// The four configurations of the splitter.
namespace ResponseTooLargeHelpers {
// Without explicit limits a read may send 256 requests per step and 4096 in all.
IdsResponseTooLargeHelper getFeatureCollectionByIds(std::shared_ptr<HttpHandler> httpHandler, SplitLimits limits = {});
BboxResponseTooLargeHelper getFeatureCollectionByBbox(std::shared_ptr<HttpHandler> httpHandler,
                                                      SplitLimits limits = {});
TileResponseTooLargeHelper getFeatureCollectionByTile(std::shared_ptr<HttpHandler> httpHandler,
                                                      SplitLimits limits = {});
GeometryResponseTooLargeHelper getFeatureCollectionBySpatialSearchGeometry(std::shared_ptr<HttpHandler> httpHandler,
                                                                           SplitLimits limits = {});
}  // namespace ResponseTooLargeHelpers

}  // namespace ostrel::platform::data::client::service::interactiveMap
