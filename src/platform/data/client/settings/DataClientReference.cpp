#include "platform/data/client/settings/DataClientReference.h"

#include "base/config/ReferenceConfig.h"
#include "platform/data/client/http/PinnedCertificates.h"

namespace ostrel::platform::data::client {

namespace {

const char* const ReferenceText = R"(
ostrel.platform.data-client {
  await-configuration-on-creation-timeout = infinite
  await-permissions-on-creation-timeout = 90s
  await-stream-subscription-consumption-timeout = 60s
  enable-flink-kafka-metrics = false

  # The HTTP executor of every service unless its section says otherwise.
  request-executor {
    implementation = "com.ostrel.platform.data.client.http.StdRequestExecutor"
    max-redirects = 5
    host-connection-pool {
      max-retries = 5
      max-connections = 16
      max-open-requests = 16
      idle-timeout = 60 sec
      response-entity-subscription-timeout = 15s
      client.idle-timeout = 60 sec
      client.parsing.max-chunk-size = 10m
    }
  }

  blobstore {
    use-multi-part-upload-from = 30 MiB
    multi-part-upload-parallelism = 2
    upload-buffer-size = 10 MiB
    blob-access.type = "inline-access"
    idle-timeout = 15s
    request-executor = ${ostrel.platform.data-client.request-executor} {
      host-connection-pool { max-connections = 512, max-open-requests = 512 }
    }
  }

  config {
    status-poll-interval = 5s
    status-poll-timeout = 1h
    request-executor = ${ostrel.platform.data-client.request-executor}
  }

  metadata {
    idle-timeout = 1m
    request-executor = ${ostrel.platform.data-client.request-executor} {
      host-connection-pool { max-connections = 128, max-open-requests = 128 }
    }
  }

  publish {
    commit-poll-interval = 15s
    commit-poll-timeout = 6h
    kafka-publish-parallelism = 2048
    request-executor = ${ostrel.platform.data-client.request-executor} {
      host-connection-pool { max-connections = 256, max-open-requests = 256 }
    }
  }

  ingest {
    request-executor = ${ostrel.platform.data-client.request-executor} {
      host-connection-pool { max-connections = 256, max-open-requests = 256 }
    }
  }

  query {
    query-by-parts = true
    request-executor = ${ostrel.platform.data-client.request-executor} {
      host-connection-pool { max-connections = 512, max-open-requests = 512 }
    }
  }

  stream {
    connector.consumer = "kafka-connector"
    connector.consumer-notification = "kafka-connector"
    connector.producer = "kafka-connector"
    max-embedded-data-size = 1024 kB
    request-executor = ${ostrel.platform.data-client.request-executor} {
      host-connection-pool { max-connections = 128, max-open-requests = 128 }
    }
  }

  index {
    idle-timeout = 600s
    request-executor = ${ostrel.platform.data-client.request-executor}
  }

  artifact.request-executor = ${ostrel.platform.data-client.request-executor}
  interactiveMap.request-executor = ${ostrel.platform.data-client.request-executor}

  data-engine {}

  blocking-io-dispatcher {
    type = Dispatcher
    executor = "thread-pool-executor"
    thread-pool-executor.fixed-pool-size = 4
    throughput = 1
  }

  blobstore-async-dispatcher {
    type = Dispatcher
    executor = "fork-join-executor"
    fork-join-executor {
      parallelism-min = 1
      parallelism-factor = 0.8
      parallelism-max = 32
    }
    throughput = 1
  }

  retry-policy.type = "normal-pace"

  timeouts.flink {
    publish-api = "10 minutes"
    write-engine = "10 minutes"
  }

  ssl-config.pin-ostrel-certificates = true

  endpoint-locator {
    request-executor = ${ostrel.platform.data-client.request-executor}
  }

  request-signer {
    implementation = "com.ostrel.platform.data.client.settings.DefaultHttpRequestSigner"
    request-executor = ${ostrel.platform.data-client.request-executor}
  }
}
)";

}  // namespace

void registerDataClientReference() {
    registerPinnedCertificates();
    static const bool registered =
        base::config::ReferenceConfig::add("ostrel-data-client-reference.conf", ReferenceText);
    (void)registered;
}

}  // namespace ostrel::platform::data::client
