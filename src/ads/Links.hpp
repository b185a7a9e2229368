#pragma once
/// One promoted app: where its status, link and picture are downloaded from (set by a designer in
/// data/crosspromo.json), and what has arrived so far this run.
#include <memory>
#include <string>
#include <vector>

#include "platform/media/Texture.hpp"

namespace eng {
class DataFile;
}

struct Links {
    std::string name;
    std::string TextUrl;
    std::string statusUrl;
    std::string ImageUrl;
    /// The click-through link, downloaded from `TextUrl`; empty until then.
    std::string Link;
    /// The status text downloaded from `statusUrl`; nothing reads it.
    std::string shouldShow;
    /// The tile picture; empty until downloaded.
    std::shared_ptr<eng::Texture> CpTexture;

    /// The entries of data/crosspromo.json, in tile order (a bad file stops with its message).
    static std::vector<Links> load();
    /// The entries of a file of that shape.
    static std::vector<Links> read(const eng::DataFile& file);
};
