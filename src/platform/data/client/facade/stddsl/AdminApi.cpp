#include "platform/data/client/facade/stddsl/AdminApi.h"

#include <utility>

namespace ostrel::platform::data::client::facade::stddsl {

AdminApiImpl::AdminApiImpl(std::shared_ptr<facade::AdminApi> delegate, ClientExecutionContext clientExecutionContext,
                           std::function<void(const zri::ZRI&)> invalidateCache)
    : delegate_(std::move(delegate)),
      clientExecutionContext_(clientExecutionContext),
      invalidateCache_(std::move(invalidateCache)) {}

void AdminApiImpl::invalidate(const zri::ZRI& zri) const {
    if (invalidateCache_) invalidateCache_(zri);
}

std::shared_ptr<service::config::CatalogSource> AdminApiImpl::listCatalogs(const model::ListCatalogsParams& params) {
    return delegate_->listCatalogs(params).get();
}

bool AdminApiImpl::checkIfCatalogExists(const zri::ZRI& zri) {
    return delegate_->checkIfCatalogExists(zri).get();
}

model::CatalogConfiguration AdminApiImpl::getConfiguration(const zri::ZRI& zri) {
    return delegate_->getConfiguration(zri).get();
}

void AdminApiImpl::updateConfiguration(const model::WritableCatalogConfiguration& configuration) {
    if (configuration.zri) invalidate(*configuration.zri);
    delegate_->updateConfiguration(configuration).get();
}

zri::ZRI AdminApiImpl::createCatalog(const model::WritableCatalogConfiguration& configuration) {
    if (configuration.zri) invalidate(*configuration.zri);
    return delegate_->createCatalog(configuration).get();
}

void AdminApiImpl::deleteCatalog(const zri::ZRI& zri) {
    invalidate(zri);
    delegate_->deleteCatalog(zri).get();
}

void AdminApiImpl::deleteLayer(const zri::ZRI& zri, const std::string& layer) {
    invalidate(zri);
    delegate_->deleteLayer(zri, layer).get();
}

void AdminApiImpl::removeAutomaticVersionDeletion(const zri::ZRI& zri) {
    delegate_->removeAutomaticVersionDeletion(zri).get();
}

void AdminApiImpl::updateLayer(const zri::ZRI& zri, const std::string& layerId, const model::UpdatableLayer& layer) {
    delegate_->updateLayer(zri, layerId, layer).get();
}

std::vector<model::SubscriptionConfiguration> AdminApiImpl::listSubscriptions(std::optional<std::int32_t> limit) {
    return delegate_->listSubscriptions(limit).get();
}

zri::ZRI AdminApiImpl::subscribe(const model::WritableSubscriptionConfiguration& configuration) {
    return delegate_->subscribe(configuration).get();
}

void AdminApiImpl::unsubscribe(const zri::ZRI& zri) {
    delegate_->unsubscribe(zri).get();
}

model::SubscriptionConfiguration AdminApiImpl::getSubscriptionConfiguration(const zri::ZRI& zri) {
    return delegate_->getSubscriptionConfiguration(zri).get();
}

}  // namespace ostrel::platform::data::client::facade::stddsl
