#pragma once

// A stand-in for the build-tool wrapper distribution: a zip whose "mvnw" script records its arguments, working
// folder and OSTREL_CREDENTIALS_STRING beside itself (args.txt, cwd.txt, credentials.txt), lays out what the
// archetype run would create below -DoutputDirectory (schema.yml with a sixth key, <type>/src/main/resources/), writes
// two log lines and exits with the status in "exit-status" beside it (0 when there is none).

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/cli/util/mvnw/MVNWContext.h"
#include "support/ZipFixture.h"

namespace qev::test::mvnw {

inline const std::string FAKE_MVNW = R"SH(#!/bin/sh
here=$(cd "$(dirname "$0")" && pwd)
printf '%s\n' "$@" > "$here/args.txt"
pwd > "$here/cwd.txt"
printf '%s' "$OSTREL_CREDENTIALS_STRING" > "$here/credentials.txt"
out=
artifact=
type=json
for a in "$@"; do
  case "$a" in
    -DoutputDirectory=*) out=${a#-DoutputDirectory=} ;;
    -DartifactId=*) artifact=${a#-DartifactId=} ;;
    -DarchetypeArtifactId=project_archetype) type=proto ;;
  esac
done
if [ -n "$out" ]; then
  mkdir -p "$out/$artifact/$type/src/main/resources"
  printf 'name: archetype name\nsummary: archetype summary\ndocUrl: https://docs.example/schema\nlayerSchema: false\ntype: %s\nextra: dropped\n' "$type" > "$out/$artifact/schema.yml"
fi
echo "[INFO] first line"
printf '[INFO] last line'
status=0
if [ -f "$here/exit-status" ]; then status=$(cat "$here/exit-status"); fi
exit "$status"
)SH";

inline void writeFakeWrapper(const std::filesystem::path& archive) {
    support::writeZip(archive, {{"mvnw", FAKE_MVNW, 0100755u},
                                {"mvnw.cmd", "@echo off\r\n", 0100644u},
                                {".mvn/", "", std::nullopt},
                                {".mvn/wrapper/", "", std::nullopt},
                                {".mvn/wrapper/maven-wrapper.jar", "jar", 0100644u}});
}

inline std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline const std::string DISTRIBUTION_SHA256(64, 'd');

}  // namespace qev::test::mvnw
