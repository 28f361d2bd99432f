#include "platform/cli/util/mvnw/MVNWContext.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "base/crypto/SecureRandom.h"
#include "base/fs/FileLock.h"
#include "base/fs/PrivateFolder.h"
#include "base/fs/Utf8Path.h"
#include "base/runtime/Source.h"
#include "base/runtime/Stages.h"
#include "base/zip/ZipExtractor.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/util/mvnw/MVNWCommand.h"

namespace ostrel::platform::cli::mvnw {

namespace fs = std::filesystem;

namespace {

const char* const kExtractFailed = "Failed to extract MVNW zip archive";
const char* const kCopyFailed = "Schema generation failed. Error while copying MVNW files";

// The failure's message followed by those of its causes.
std::string describe(const std::exception& failure) {
    std::string text = failure.what();
    try {
        std::rethrow_if_nested(failure);
    } catch (const std::exception& cause) {
        text += ": " + describe(cause);
    } catch (...) {
    }
    return text;
}

// The names the runner keeps in the wrapper folder, which no archive entry may replace.
bool isRunnersOwn(const fs::path& first) {
    const std::string name = base::fs::utf8FromPath(first);
    return name == MVNWContext::ARCHIVE || name.starts_with(std::string(MVNWContext::ARCHIVE) + ".") ||
           name == ".lock" || name.starts_with(".unpack.") || name == "m2_repo";
}

std::string uniqueSuffix() {
    return base::crypto::randomHex(8);
}

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// Owner-only permissions: folders 0700, files 0700 (the scripts run as the owner, nobody else needs them).
void restrictToOwner(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_symlink()) continue;
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::replace);
    }
}

// Moves every file below `from` to the same place below `to`, replacing what is there (a rename each, so a child
// that still reads an older script keeps reading the old one whole).
void moveInto(const fs::path& from, const fs::path& to) {
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / entry.path().lexically_relative(from);
        if (entry.is_directory()) {
            if (!fs::is_directory(fs::symlink_status(target))) {
                removeQuietly(target);
                fs::create_directory(target);
                fs::permissions(target, fs::perms::owner_all, fs::perm_options::replace);
            }
        } else {
            if (fs::is_directory(fs::symlink_status(target))) fs::remove_all(target);
            fs::rename(entry.path(), target);
        }
    }
}

}  // namespace

std::string MVNWContext::sha256Of(const fs::path& file) {
    base::runtime::DigestSource digest(std::make_unique<base::runtime::FileSource>(file, 131072), "SHA256");
    base::runtime::drain(digest);
    return digest.hex();
}

int MVNWContext::executeCommand() {
    init();
    return command_.execute(*this);
}

void MVNWContext::init() {
    checkSettingsXml();
    const fs::path folder = getOrCreateMVNWTempFolder();
    // Concurrent runs of the same version wait here while one prepares the folder.
    const base::fs::FileLock lock(folder / ".lock");
    const bool cached = fs::exists(fs::symlink_status(folder / ARCHIVE));
    fs::path archive = downloadOrGetMVNW(folder, false);
    try {
        unzipMVNW(archive);
    } catch (const std::exception&) {
        // A broken archive is not kept: the next run (or, for a cached one, this run) fetches it anew.
        removeQuietly(archive);
        if (!cached) throw;
        archive = downloadOrGetMVNW(folder, true);
        try {
            unzipMVNW(archive);
        } catch (const std::exception&) {
            removeQuietly(archive);
            throw;
        }
    }
    mvnwLocation_ = folder;
    createMavenWrapperProperties(folder);
}

void MVNWContext::checkSettingsXml() const {
    const fs::path settings = services_.homeFolder.value_or(fs::path()) / ".m2" / "settings.xml";
    if (services_.homeFolder && fs::exists(settings)) return;
    const std::string portal = services_.portalUrl ? services_.portalUrl() : std::string();
    throw std::runtime_error("File " + base::fs::utf8FromPath(settings) +
                             " does not exist. Please create it with the content from the page: " + portal +
                             "profile/repository");
}

fs::path MVNWContext::getOrCreateMVNWTempFolder() const {
    base::fs::ensurePrivateFolder(services_.cacheFolder);
    const fs::path folder = services_.cacheFolder / base::fs::pathFromUtf8("qev_mvnw_" + services_.cliVersion);
    base::fs::ensurePrivateFolder(folder);
    return folder;
}

// With pins in the configuration only a pinned archive runs; without them an archive runs as it was fetched (from
// the signed-in artifact service, else the public release).
bool MVNWContext::isPinned(const fs::path& archive) const {
    const auto& pinned = services_.settings.wrapperDistributionSha256;
    return pinned.empty() || std::find(pinned.begin(), pinned.end(), sha256Of(archive)) != pinned.end();
}

fs::path MVNWContext::downloadOrGetMVNW(const fs::path& folder, bool refetch) {
    const fs::path archive = folder / ARCHIVE;
    // The digest of the archive as it was fetched: a cached archive runs only while it is that file.
    const fs::path fetched = folder / base::fs::pathFromUtf8(std::string(ARCHIVE) + ".sha256");
    if (!refetch && fs::is_regular_file(fs::symlink_status(archive))) {
        std::string recorded;
        std::ifstream(fetched) >> recorded;
        if (isPinned(archive) && !recorded.empty() && recorded == sha256Of(archive)) return archive;
    }
    removeQuietly(archive);  // a partial or foreign file is never run
    removeQuietly(fetched);
    // Beside the archive, so that the rename stays inside one file system.
    const fs::path partial = folder / base::fs::pathFromUtf8(std::string(ARCHIVE) + "." + uniqueSuffix() + ".part");
    const fs::path partialDigest =
        folder / base::fs::pathFromUtf8(std::string(ARCHIVE) + "." + uniqueSuffix() + ".part");
    try {
        fetchVerified(partial);
        {
            std::ofstream out(partialDigest, std::ios::binary | std::ios::trunc);
            out << sha256Of(partial);
            out.close();
            if (!out) throw std::runtime_error("Cannot write " + base::fs::utf8FromPath(fetched));
        }
        fs::rename(partial, archive);
        fs::rename(partialDigest, fetched);
    } catch (...) {
        removeQuietly(partial);
        removeQuietly(partialDigest);
        throw;
    }
    return archive;
}

void MVNWContext::fetchVerified(const fs::path& partial) {
    try {
        if (!services_.downloadFromService) throw std::runtime_error("The artifact service is not available");
        services_.downloadFromService(partial);
        if (!isPinned(partial)) {
            throw std::runtime_error("The archive of the artifact service does not match a pinned SHA-256 digest");
        }
        return;
    } catch (const std::exception& failure) {
        removeQuietly(partial);
        if (services_.console) {
            services_.console->printWarning("Can't download MVNW archive due to error: " + describe(failure) +
                                            ". Command execution will be slower than usual");
        }
    }
    const std::string url = services_.settings.centralUrl + MvnwSettings::WRAPPER_PATH;
    services_.downloadUrl(url, partial);
    if (!isPinned(partial)) {
        throw std::runtime_error("The MVNW archive from " + url + " does not match a pinned SHA-256 digest");
    }
}

void MVNWContext::unzipMVNW(const fs::path& archive) {
    const fs::path folder = archive.parent_path();
    try {
        for (const auto& entry : base::zip::listEntries(archive)) {
            const fs::path path = base::zip::checkedEntryPath(entry.name);
            if (entry.symlink) throw base::zip::ZipEntryException("A symbolic link entry: " + entry.name);
            if (isRunnersOwn(*path.begin())) throw base::zip::ZipEntryException("A reserved name: " + entry.name);
        }
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error(kExtractFailed));
    }
    const fs::path staging = folder / base::fs::pathFromUtf8(".unpack." + uniqueSuffix());
    try {
        fs::create_directory(staging);
        fs::permissions(staging, fs::perms::owner_all, fs::perm_options::replace);
        try {
            base::zip::extractAll(archive, staging);
        } catch (const base::zip::ZipEntryException&) {
            std::throw_with_nested(std::runtime_error(kCopyFailed));
        } catch (const base::zip::ZipException&) {
            std::throw_with_nested(std::runtime_error(kExtractFailed));
        }
        try {
            restrictToOwner(staging);
            moveInto(staging, folder);
        } catch (const std::exception&) {
            std::throw_with_nested(std::runtime_error(kCopyFailed));
        }
    } catch (...) {
        removeQuietly(staging);
        throw;
    }
    removeQuietly(staging);
}

void MVNWContext::createMavenWrapperProperties(const fs::path& folder) const {
    const fs::path target = folder / PROPERTIES;
    fs::create_directories(target.parent_path());
    const fs::path partial = base::fs::pathFromUtf8(base::fs::utf8FromPath(target) + "." + uniqueSuffix() + ".part");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << "distributionUrl=" << services_.settings.centralUrl << MvnwSettings::DISTRIBUTION_PATH;
        // The wrapper checks the build tool's distribution against a digest given in the configuration.
        if (!services_.settings.distributionSha256.empty()) {
            out << "\ndistributionSha256Sum=" << services_.settings.distributionSha256;
        }
        out.close();
        if (!out) {
            removeQuietly(partial);
            throw std::runtime_error("Cannot write " + base::fs::utf8FromPath(target));
        }
    }
    fs::rename(partial, target);
}

}  // namespace ostrel::platform::cli::mvnw
