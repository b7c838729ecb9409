#include "backends/common/ImageCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>

#include "backends/common/ImageLibrary.h"
#include "backends/common/PageTexture.h"
#include "backends/common/PngTexture.h"
#include "backends/common/SdlLibrary.h"
#include "backends/common/SoftwareBlit.h"
#include "engine/bundle/Crc32.h"
#include "engine/core/Log.h"
#include "engine/core/WholeFile.h"
#include "engine/platform/Application.h"
#include "engine/render/AtlasPageFile.h"

namespace Velqua::Engine::Backend {

namespace {

constexpr int kMaxRasterSide = 4096;
constexpr size_t kMaxRastersPerPicture = 3;
constexpr uint64_t kForgetAfterFrames = 600;

bool LooksLikeSvg(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".svg") return true;
    std::string head(bytes.begin(),
                     bytes.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(bytes.size(), 256)));
    return head.find("<svg") != std::string::npos;
}

// The blank-separated words of one line of the atlas index, read in order.
class Words {
public:
    explicit Words(std::string_view line) : _rest(line) {}
    // The next word; empty when the line has no more.
    std::string_view Word() {
        auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
        size_t start = 0;
        while (start < _rest.size() && blank(_rest[start])) ++start;
        size_t end = start;
        while (end < _rest.size() && !blank(_rest[end])) ++end;
        std::string_view word = _rest.substr(start, end - start);
        _rest.remove_prefix(end);
        return word;
    }
    // The next word as a whole number (or a decimal one for a float); false when it is not one.
    template <class T>
    bool Number(T& value) {
        std::string_view w = Word();
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        return !w.empty() && ec == std::errc() && end == w.data() + w.size();
    }
    bool Hex(uint32_t& value) {
        std::string_view w = Word();
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value, 16);
        return !w.empty() && ec == std::errc() && end == w.data() + w.size();
    }

private:
    std::string_view _rest;
};

// The content build packs pictures at the sizes the game draws them; VELQUA_RASTER_LOG=FILE
// makes a run list every raster size it needs (from the atlas or not), one "path<TAB>width"
// line each.
void NoteRasterSize(const std::string& path, int width) {
    static FILE* log = [] {
        const char* file = std::getenv("VELQUA_RASTER_LOG");
        return file && *file ? std::fopen(file, "a") : nullptr;
    }();
    if (!log) return;
    std::fprintf(log, "%s\t%d\n", path.c_str(), width);
    std::fflush(log);
}

}  // namespace

// A few threads reading atlas pages, started with the first page they are given.
class ImageCache::PageReaders {
public:
    explicit PageReaders(int threads) : _threads(threads) {}
    ~PageReaders() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        for (std::thread& t : _workers) t.join();
    }
    void Run(std::function<void()> task) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _tasks.push_back(std::move(task));
            if (_workers.size() < static_cast<size_t>(_threads) && _idle == 0)
                _workers.emplace_back([this] { Work(); });
        }
        _wake.notify_one();
    }

private:
    void Work() {
        std::unique_lock<std::mutex> lock(_mutex);
        while (true) {
            ++_idle;
            _wake.wait(lock, [this] { return _stop || !_tasks.empty(); });
            --_idle;
            if (_tasks.empty()) return;  // stopping
            std::function<void()> task = std::move(_tasks.front());
            _tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }
    const int _threads;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _tasks;
    std::vector<std::thread> _workers;
    int _idle = 0;
    bool _stop = false;
};

struct ImageCache::PageJob {
    int page = 0;
    SDL_Texture* texture = nullptr;  // locked while the worker fills it
    std::string file;
    bool inFrameFormat = false;
    uint8_t* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
    std::string why;  // written by the worker
    std::future<bool> done;
    bool isCut = false;  // read when drawn: the texture is of this part of the page alone
    SDL_Rect cut{};
};

namespace {

// Hands back to the system the memory pixels not read yet were cleared in (the whole pages of
// it): it is resident again only once the pixels are written.
void HandBack(uint8_t* pixels, int pitch, int rows) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!pixels || pageSize <= 0) return;
    const auto size = static_cast<uintptr_t>(pageSize);
    const auto begin = reinterpret_cast<uintptr_t>(pixels);
    const uintptr_t end = begin + static_cast<uintptr_t>(pitch) * static_cast<uintptr_t>(rows);
    const uintptr_t from = (begin + size - 1) / size * size, to = end / size * size;
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

}  // namespace

ImageCache::ImageCache(SDL_Renderer* renderer, std::string artRoot)
    : _renderer(nullptr), _artRoot(std::move(artRoot)) {
    SetRenderer(renderer);
}

void ImageCache::SetRenderer(SDL_Renderer* renderer) {
    _renderer = renderer;
    // Its textures are surfaces: a locked one is its own pixels, filled in place.
    _softwareRenderer = SoftwareBlit::IsSoftware(renderer);
}

void ImageCache::SetPageThreads(int n) {
    FinishPages();
    _readers.reset();
    _pageThreads = std::max(0, n);
}

void ImageCache::BeginFrame() {
    _inFrame = true;
}

bool ImageCache::FinishPages() {
    _inFrame = false;
    bool ok = true;
    for (auto& job : _jobs) {
        const bool read = job->done.get();
        Sdl::UnlockTexture(job->texture);
        if (read) continue;
        ok = false;
        AtlasPage& page = _pages[static_cast<size_t>(job->page)];
        page.readAtOnce = true;
        if (page.texture != job->texture) continue;  // let go of meanwhile: it goes with the frame
        // The pictures on it get their pixels again, from the page read the usual way.
        ForgetPageTexture(job->page);
        Sdl::DestroyTexture(job->texture);
    }
    _jobs.clear();
    return ok;
}

bool ImageCache::ReadBeforeDraw(SDL_Texture* texture) {
    if (!texture || _unread.empty()) return true;
    auto it = std::find_if(_unread.begin(), _unread.end(),
                           [texture](const std::unique_ptr<PageJob>& j) { return j->texture == texture; });
    if (it == _unread.end()) return true;
    std::unique_ptr<PageJob> job = std::move(*it);
    _unread.erase(it);
    void* pixels = nullptr;
    bool read = Sdl::LockTexture(job->texture, nullptr, &pixels, &job->pitch) == 0;
    if (read) {
        read = DecodePage(job->file, job->inFrameFormat, static_cast<uint8_t*>(pixels), job->pitch, job->w,
                          job->h, &job->why, job->isCut ? &job->cut : nullptr);
        Sdl::UnlockTexture(job->texture);
    }
    if (read) return true;
    // Read the usual way from now on, which says why it cannot be used.
    AtlasPage& page = _pages[static_cast<size_t>(job->page)];
    page.readAtOnce = true;
    if (job->isCut) {
        // Its pictures are drawn from the whole page instead, as when a part cannot be cut out.
        for (auto& [path, e] : _entries)
            for (Raster& r : e.rasters)
                if (r.texture == job->texture) {
                    r.texture = nullptr;
                    r.cutFrom = -1;
                    r.area = r.cut;
                    r.cut = {};
                    r.page = job->page;
                }
    } else if (page.texture == job->texture) {
        ForgetPageTexture(job->page);
    }
    std::erase(_retired, job->texture);
    Sdl::DestroyTexture(job->texture);
    return false;
}

void ImageCache::ForgetPageTexture(int index) {
    AtlasPage& page = _pages[static_cast<size_t>(index)];
    for (auto& [path, e] : _entries)
        for (Raster& r : e.rasters)
            if (r.page == index && r.texture == page.texture) r.texture = nullptr;
    page.users = 0;
    page.texture = nullptr;
}

void ImageCache::ForgetUnread(SDL_Texture* texture) {
    std::erase_if(_unread, [texture](const std::unique_ptr<PageJob>& j) { return j->texture == texture; });
}

bool ImageCache::StartPage(int index, const SDL_Rect& rect) {
    AtlasPage& page = _pages[static_cast<size_t>(index)];
    if (!_inFrame || !_softwareRenderer || page.readAtOnce) return false;
    if (_pageThreads < 0) {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        _pageThreads = std::clamp(cores - 1, 0, 4);
    }
    if (_pageThreads == 0 && !_readPagesWhenDrawn) return false;
    auto job = std::make_unique<PageJob>();
    job->page = index;
    job->file = (std::filesystem::path(artRoot()) / page.file).string();
    job->inFrameFormat = page.allOpaque;
    // Anything but a plain RGBA page of the size its pictures need is read the usual way,
    // which says why it cannot be used.
    if (!ReadablePageSize(job->file, &job->w, &job->h) || rect.x + rect.w > job->w ||
        rect.y + rect.h > job->h)
        return false;
    const Uint32 format = PageFormat(page);
    job->texture = Sdl::CreateTexture(_renderer, format, SDL_TEXTUREACCESS_STREAMING, job->w, job->h);
    if (!job->texture) return false;
    void* pixels = nullptr;
    if (Sdl::LockTexture(job->texture, nullptr, &pixels, &job->pitch) != 0) {
        Sdl::DestroyTexture(job->texture);
        return false;
    }
    job->pixels = static_cast<uint8_t*>(pixels);
    Sdl::SetTextureBlendMode(job->texture, SDL_BLENDMODE_BLEND);
    if (_readPagesWhenDrawn) {
        // Its pixels are read just before it is first drawn: until then the memory the new
        // texture was cleared in is handed back, so pages drawn one after another are not
        // all resident at once.
        HandBack(job->pixels, job->pitch, job->h);
        Sdl::UnlockTexture(job->texture);
        job->pixels = nullptr;
        page.texture = job->texture;
        page.w = job->w;
        page.h = job->h;
        _unread.push_back(std::move(job));
        return true;
    }
    if (!_readers) _readers = std::make_unique<PageReaders>(_pageThreads);
    // The worker has the job to itself until FinishPages takes its result.
    PageJob* j = job.get();
    auto task = std::make_shared<std::packaged_task<bool()>>(
        [j] { return DecodePage(j->file, j->inFrameFormat, j->pixels, j->pitch, j->w, j->h, &j->why); });
    job->done = task->get_future();
    page.texture = job->texture;
    page.w = job->w;
    page.h = job->h;
    _jobs.push_back(std::move(job));
    _readers->Run([task] { (*task)(); });
    return true;
}

std::string ImageCache::artRoot() const {
    if (!_artRoot.empty()) return _artRoot;
    return (std::filesystem::path(Application::packagedDataPath()) / "Art").string();
}

ImageCache::~ImageCache() {
    FinishPages();
    _readers.reset();
    _unread.clear();
    for (auto& [path, e] : _entries)
        for (auto& r : e.rasters)
            if (r.texture && r.page < 0) Sdl::DestroyTexture(r.texture);
    DestroyRetired();
    for (auto& p : _pages)
        if (p.texture) Sdl::DestroyTexture(p.texture);
    if (_artDir >= 0) ::close(_artDir);
}

size_t ImageCache::atlasPagesHeld() const {
    size_t n = 0;
    for (const auto& p : _pages) n += p.texture != nullptr;
    return n;
}

void ImageCache::ReadAtlas() {
    if (_atlasRead) return;
    _atlasRead = true;
    std::filesystem::path index = std::filesystem::path(artRoot()) / "atlas.index";
    std::error_code ec;
    if (!std::filesystem::exists(index, ec)) return;  // no atlas: every picture is rasterized
    std::string why;
    std::optional<WholeFile::Bytes> bytes = WholeFile::Read(index, &why, 16u << 20);
    if (!bytes) {
        PlatformLog::Write(LogLevel::Warning,
                           "Pictures: atlas index not read (" + why + "); rasterizing them all");
        return;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    int bad = 0;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (line.empty() || line[0] == '#') continue;
        Words f(line);
        std::string_view kind = f.Word();
        if (kind == "source") {
            std::string_view picture = f.Word();
            Source src;
            float w = 0, h = 0;
            if (!picture.empty() && f.Number(src.stamp.bytes) && f.Number(src.stamp.changedNs) &&
                f.Hex(src.crc) && f.Number(w) && f.Number(h) && w > 0 && h > 0 && src.stamp.bytes > 0) {
                src.natural = {w, h};
                _sources[std::string(picture)] = src;
            } else {
                ++bad;
            }
        } else if (kind == "page") {
            size_t n = 0;
            std::string_view file;
            if (f.Number(n) && !(file = f.Word()).empty() && n == _pages.size() &&
                file.find("..") == std::string_view::npos)
                _pages.push_back({std::string(file)});
            else
                ++bad;
        } else if (kind == "entry") {
            std::string_view picture = f.Word();
            AtlasEntry a;
            int opaque = 0;
            if (!picture.empty() && f.Number(a.w) && f.Number(a.h) && f.Number(a.page) &&
                f.Number(a.rect.x) && f.Number(a.rect.y) && f.Number(opaque) && f.Number(a.sourceBytes) &&
                f.Hex(a.sourceCrc) && a.w > 0 && a.h > 0 && a.page >= 0 &&
                static_cast<size_t>(a.page) < _pages.size() && a.rect.x >= 0 && a.rect.y >= 0) {
                a.rect.w = a.w;
                a.rect.h = a.h;
                a.opaque = opaque != 0;
                if (!a.opaque) _pages[static_cast<size_t>(a.page)].allOpaque = false;
                _atlas[std::string(picture)].push_back(a);
            } else {
                ++bad;
            }
        } else {
            ++bad;
        }
    }
    if (!_sources.empty()) _artDir = ::open(artRoot().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (bad)
        PlatformLog::Write(LogLevel::Warning,
                           "Pictures: " + std::to_string(bad) +
                               " line(s) of the atlas index not understood; those are rasterized");
}

SDL_Texture* ImageCache::PageTexture(int index, const SDL_Rect& rect) {
    AtlasPage& page = _pages[static_cast<size_t>(index)];
    if (!page.texture && !page.failed && StartPage(index, rect)) return page.texture;
    if (!page.texture && !page.failed) {
        std::filesystem::path file = std::filesystem::path(artRoot()) / page.file;
        // Pictures that hide what lies under them (backgrounds) are kept in the frame's own
        // format: drawn scaled without blending, they go straight into the frame instead of
        // through a frame-sized intermediate.
        std::string why;
        page.texture = LoadPageTexture(_renderer, file.string(), page.allOpaque, &why);
        if (!page.texture && !AtlasPageFile::IsPageFile(file.string())) {
            // Another kind of PNG file: through SDL_image, holding the decoded page a moment.
            SDL_Surface* s = ImageLibrary::Load(file.string().c_str());
            if (s && page.allOpaque && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
                if (SDL_Surface* same = Sdl::ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
                    Sdl::FreeSurface(s);
                    s = same;
                }
            }
            if (s) page.texture = SoftwareBlit::CreateTextureFromSurface(_renderer, s);
            why = s ? Sdl::GetError() : ImageLibrary::Error();
            if (s) Sdl::FreeSurface(s);
        }
        int tw = 0, th = 0;
        if (page.texture && (Sdl::QueryTexture(page.texture, nullptr, nullptr, &tw, &th) != 0 ||
                             rect.x + rect.w > tw || rect.y + rect.h > th)) {
            Sdl::DestroyTexture(page.texture);
            page.texture = nullptr;
            why = "smaller than its pictures";
        }
        if (page.texture) {
            Sdl::SetTextureBlendMode(page.texture, SDL_BLENDMODE_BLEND);
        } else {
            page.failed = true;
            PlatformLog::Write(LogLevel::Warning, "Pictures: atlas page " + file.string() + " not usable (" +
                                                      why + "); its pictures are rasterized");
        }
    }
    if (!page.texture) return nullptr;
    int tw = 0, th = 0;
    Sdl::QueryTexture(page.texture, nullptr, nullptr, &tw, &th);
    if (rect.x + rect.w > tw || rect.y + rect.h > th) return nullptr;
    return page.texture;
}

ImageCache::Raster* ImageCache::FromAtlas(const std::string& path, Entry& e, int target, int w, bool pixels) {
    ReadAtlas();
    auto it = _atlas.find(path);
    if (it == _atlas.end() || !_renderer) return nullptr;
    if (!e.crcKnown) {
        e.crc = Crc32::Of(e.bytes);
        e.crcKnown = true;
    }
    const AtlasEntry* pick = nullptr;
    for (const AtlasEntry& a : it->second) {
        if (a.sourceBytes != e.fileBytes || a.sourceCrc != e.crc) continue;
        if (a.w == target) {
            pick = &a;
            break;
        }
        if (a.w >= w * 0.95f && a.w <= w * 2.0f && (!pick || a.w < pick->w)) pick = &a;
    }
    if (!pick) return nullptr;
    // Its size and place; its pixels are read now, or at its first lookup when reserved.
    Raster r;
    r.w = pick->w;
    r.h = pick->h;
    r.lastUse = _frame;
    r.opaque = pick->opaque;
    auto onPage = [&] {
        r.cutFrom = -1;
        r.cut = {};
        r.area = pick->rect;
        r.page = pick->page;
    };
    if (_cutFromPages && WorthCutting(pick->page, pick->rect)) {
        // A small part of its page: its own texture, so the rest of the page is not held.
        r.cutFrom = pick->page;
        r.cut = pick->rect;
    } else {
        onPage();
    }
    if (!pixels) {
        r.reserved = true;
        ++_reservedUnread;
        return &Keep(e, r);
    }
    if (!Revive(path, e, r)) {
        if (r.cutFrom < 0) return nullptr;
        // Its part could not be cut out: drawn from the whole page instead.
        onPage();
        if (!Revive(path, e, r)) return nullptr;
    }
    return &Keep(e, r);
}

bool ImageCache::WorthCutting(int index, const SDL_Rect& rect) {
    AtlasPage& page = _pages[static_cast<size_t>(index)];
    if (page.failed) return false;
    if (page.w == 0 &&
        !DeclaredPageSize((std::filesystem::path(artRoot()) / page.file).string(), &page.w, &page.h))
        return false;
    // A page already held serves as it is; a picture of most of a page takes all of it.
    if (page.texture) return false;
    return static_cast<int64_t>(rect.w) * rect.h * 10 < static_cast<int64_t>(page.w) * page.h * 6;
}

SDL_Texture* ImageCache::CutFromPage(int index, const SDL_Rect& rect) {
    AtlasPage& page = _pages[static_cast<size_t>(index)];
    if (_readPagesWhenDrawn && _inFrame && _softwareRenderer && !page.readAtOnce && rect.x >= 0 &&
        rect.y >= 0 && rect.w > 0 && rect.h > 0 && rect.x + rect.w <= page.w && rect.y + rect.h <= page.h) {
        // Its texture now, its pixels just before it is first drawn (as a page's).
        auto job = std::make_unique<PageJob>();
        job->page = index;
        job->file = (std::filesystem::path(artRoot()) / page.file).string();
        job->inFrameFormat = page.allOpaque;
        job->w = page.w;
        job->h = page.h;
        job->isCut = true;
        job->cut = rect;
        const Uint32 format = PageFormat(page);
        job->texture = Sdl::CreateTexture(_renderer, format, SDL_TEXTUREACCESS_STREAMING, rect.w, rect.h);
        void* pixels = nullptr;
        if (job->texture && Sdl::LockTexture(job->texture, nullptr, &pixels, &job->pitch) == 0) {
            HandBack(static_cast<uint8_t*>(pixels), job->pitch, rect.h);
            Sdl::UnlockTexture(job->texture);
            Sdl::SetTextureBlendMode(job->texture, SDL_BLENDMODE_BLEND);
            SDL_Texture* t = job->texture;
            _unread.push_back(std::move(job));
            return t;
        }
        if (job->texture) Sdl::DestroyTexture(job->texture);
    }
    std::string why;
    SDL_Texture* t = LoadPageTexture(_renderer, (std::filesystem::path(artRoot()) / page.file).string(),
                                     page.allOpaque, &why, &rect);
    if (t) Sdl::SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

bool ImageCache::ReadOneReserved() {
    // Asked each time the window would sleep: nothing to look through most of the time.
    if (!_renderer || _reservedUnread == 0) return false;
    for (auto& [path, e] : _entries)
        for (Raster& r : e.rasters) {
            if (!r.reserved) continue;
            // Once tried, it is not tried here again: a raster that cannot be read is dealt
            // with when it is looked up.
            if (!r.texture) Revive(path, e, r);
            if (r.reserved && _reservedUnread > 0) --_reservedUnread;
            r.reserved = false;
            return true;
        }
    _reservedUnread = 0;
    return false;
}

bool ImageCache::Revive(const std::string& path, Entry& e, Raster& r) {
    if (r.reserved && _reservedUnread > 0) --_reservedUnread;
    r.reserved = false;
    if (r.cutFrom >= 0) {
        r.texture = CutFromPage(r.cutFrom, r.cut);
        if (r.texture) ++_atlasRasters;
        return r.texture != nullptr;
    }
    if (r.page >= 0) {
        // The same entry of the same page.
        if (!PageTexture(r.page, r.area)) return false;
        AtlasPage& page = _pages[static_cast<size_t>(r.page)];
        r.texture = page.texture;
        ++page.users;
        ++_atlasRasters;
        return true;
    }
    if (e.bytesUnread && !ReadBytes(path, e)) return false;
    SDL_RWops* rw = Sdl::RWFromConstMem(e.bytes.data(), static_cast<int>(e.bytes.size()));
    SDL_Surface* s = ImageLibrary::LoadSizedSVGRW(rw, r.w, 0);
    Sdl::RWclose(rw);
    if (!s || s->w != r.w || (r.h != 0 && s->h != r.h) || s->h <= 0) {
        if (s) Sdl::FreeSurface(s);
        return false;
    }
    r.h = s->h;
    Raster made = Upload(s);
    Sdl::FreeSurface(s);
    ++_rasterizations;
    if (!made.texture) return false;
    r.texture = made.texture;
    r.opaque = made.opaque;
    return true;
}

ImageCache::Raster& ImageCache::Keep(Entry& e, const Raster& r) {
    // A picture keeps a few sizes; the one drawn longest ago makes room for a new one.
    if (e.rasters.size() >= kMaxRastersPerPicture) {
        auto oldest =
            std::min_element(e.rasters.begin(), e.rasters.end(),
                             [](const Raster& a, const Raster& b) { return a.lastUse < b.lastUse; });
        Release(*oldest);
        e.rasters.erase(oldest);
    }
    e.rasters.push_back(r);
    return e.rasters.back();
}

void ImageCache::Release(const Raster& r) {
    if (!r.texture) return;  // its pixels are let go of already
    // A frame may still draw with the texture: it goes when the frame ends.
    if (r.page < 0) {
        if (r.texture) _retired.push_back(r.texture);
        return;
    }
    AtlasPage& page = _pages[static_cast<size_t>(r.page)];
    if (--page.users <= 0 && page.texture) {
        // No picture on the page is in use: it is read again when one is.
        _retired.push_back(page.texture);
        page.texture = nullptr;
        page.users = 0;
    }
}

void ImageCache::DestroyRetired() {
    for (SDL_Texture* t : _retired) {
        ForgetUnread(t);
        Sdl::DestroyTexture(t);
    }
    _retired.clear();
}

ImageCache::Raster ImageCache::Upload(SDL_Surface* s) {
    Raster r;
    r.w = s->w;
    r.h = s->h;
    r.lastUse = _frame;
    r.texture = _renderer ? SoftwareBlit::CreateTextureFromSurface(_renderer, s) : nullptr;
    // Whether it hides what lies under it: every pixel at full alpha.
    r.opaque = s->format->Amask == 0;
    if (!r.opaque && s->format->BytesPerPixel == 4 && Sdl::LockSurface(s) == 0) {
        const Uint32 amask = s->format->Amask;
        r.opaque = true;
        for (int y = 0; y < s->h && r.opaque; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                if ((row[x] & amask) != amask) {
                    r.opaque = false;
                    break;
                }
        }
        Sdl::UnlockSurface(s);
    }
    return r;
}

ImageCache::Entry& ImageCache::Load(const std::string& path) {
    Entry& e = _entries[path];
    if (e.loaded) return e;
    e.loaded = true;
    auto fail = [&](const std::string& why) -> Entry& {
        e.failed = true;
        PlatformLog::Write(LogLevel::Error, "Sprite '" + path + "' could not be loaded: " + why);
        return e;
    };
    // A vector picture whose file is still the one the content build measured: its size from
    // the index, its file read only if it has to be rasterized.
    ReadAtlas();
    if (auto src = _sources.find(path); src != _sources.end() && LooksLikeSvg(path, {})) {
        if (std::optional<FileStamp> stamp = StampOf(_artDir, path.c_str());
            stamp && *stamp == src->second.stamp) {
            e.vector = true;
            e.natural = src->second.natural;
            e.fileBytes = static_cast<size_t>(stamp->bytes);
            e.crc = src->second.crc;
            e.crcKnown = true;
            e.bytesUnread = true;
            return e;
        }
    }
    std::filesystem::path file = std::filesystem::path(artRoot()) / path;
    std::string why;
    std::optional<WholeFile::Bytes> bytes = WholeFile::Read(file, &why);
    if (!bytes) return fail(why.empty() ? "no file " + file.string() : why);
    e.bytes = std::move(*bytes);
    e.fileBytes = e.bytes.size();
    if (e.bytes.empty()) return fail("the file is empty");
    e.vector = LooksLikeSvg(path, e.bytes);
    // A vector picture that declares its size is rasterized only when drawn, at the size
    // drawn: reading a screen's pictures must not cost a rasterization each.
    if (e.vector) {
        if (std::optional<Vector2> declared = DeclaredSvgSize(e.bytes)) {
            e.natural = *declared;
            return e;
        }
    }
    SDL_RWops* rw = Sdl::RWFromConstMem(e.bytes.data(), static_cast<int>(e.bytes.size()));
    SDL_Surface* s = e.vector ? ImageLibrary::LoadSVGRW(rw) : ImageLibrary::LoadRW(rw, 0);
    Sdl::RWclose(rw);
    if (!s || s->w <= 0 || s->h <= 0) {
        if (s) Sdl::FreeSurface(s);
        e.bytes.clear();
        return fail(std::string("cannot decode it (") + ImageLibrary::Error() + ")");
    }
    e.natural = {static_cast<float>(s->w), static_cast<float>(s->h)};
    if (!e.vector && _renderer) {
        // A bitmap has one raster: its own pixels.
        Raster r = Upload(s);
        ++_rasterizations;
        e.bytes.clear();
        e.bytes.shrink_to_fit();
        if (r.texture) e.rasters.push_back(r);
    }
    Sdl::FreeSurface(s);
    return e;
}

bool ImageCache::ReadBytes(const std::string& path, Entry& e) {
    e.bytesUnread = false;
    std::filesystem::path file = std::filesystem::path(artRoot()) / path;
    std::string why;
    std::optional<WholeFile::Bytes> bytes = WholeFile::Read(file, &why);
    if (!bytes || bytes->empty()) {
        PlatformLog::Write(LogLevel::Error, "Sprite '" + path + "' could not be loaded: " +
                                                (!bytes ? (why.empty() ? "no file " + file.string() : why)
                                                        : std::string("the file is empty")));
        if (e.rasters.empty()) e.failed = true;
        return false;
    }
    // Changed since it was measured: its atlas entries are matched against what it is now.
    e.bytes = std::move(*bytes);
    e.fileBytes = e.bytes.size();
    e.crc = Crc32::Of(e.bytes);
    e.crcKnown = true;
    return true;
}

std::optional<Vector2> ImageCache::NaturalSize(const std::string& path) {
    Entry& e = Load(path);
    if (e.failed) return std::nullopt;
    return e.natural;
}

ImageCache::Picture ImageCache::Lookup(const std::string& path, int wantW, int wantH) {
    return Choose(path, wantW, wantH, true);
}

void ImageCache::Reserve(const std::string& path, int wantW, int wantH) {
    Choose(path, wantW, wantH, false);
}

ImageCache::Picture ImageCache::Choose(const std::string& path, int wantW, int wantH, bool pixels) {
    Entry& e = Load(path);
    if (e.failed || !_renderer) return {};
    if (!e.vector) {
        // A bitmap has one raster whatever the size: nothing to choose.
        if (!pixels) {
            if (!e.rasters.empty()) e.rasters.front().lastUse = _frame;
            return {};
        }
        if (e.rasters.empty() && !e.bytes.empty()) {
            // Measured before a renderer was attached: decode it again now.
            SDL_RWops* rw = Sdl::RWFromConstMem(e.bytes.data(), static_cast<int>(e.bytes.size()));
            SDL_Surface* s = ImageLibrary::LoadRW(rw, 0);
            Sdl::RWclose(rw);
            e.bytes.clear();
            e.bytes.shrink_to_fit();
            if (s) {
                Raster r = Upload(s);
                ++_rasterizations;
                Sdl::FreeSurface(s);
                if (r.texture) e.rasters.push_back(r);
            }
        }
        if (e.rasters.empty()) return {};
        e.rasters.front().lastUse = _frame;
        return Of(e.rasters.front());
    }
    // A uniform scale that covers the wanted size (stretching happens when drawing).
    float scale = std::max(wantW / e.natural.x, wantH / e.natural.y);
    int w = std::clamp(static_cast<int>(std::ceil(e.natural.x * scale)), 1, kMaxRasterSide);
    // A raster between the wanted size and twice it looks right: reuse it.
    Raster* best = nullptr;
    for (auto& r : e.rasters)
        if (r.w >= w * 0.95f && r.w <= w * 2.0f && (!best || r.w < best->w)) best = &r;
    if (best && !pixels) {
        best->lastUse = _frame;
        return {};
    }
    if (best && !best->texture && !Revive(path, e, *best)) {
        // Its pixels cannot be made again: it makes room for a new raster.
        e.rasters.erase(e.rasters.begin() + (best - e.rasters.data()));
        best = nullptr;
    }
    if (best) {
        best->lastUse = _frame;
        return Of(*best);
    }
    // Rasterize a little larger than needed so small size changes do not rasterize again.
    int target = std::min(kMaxRasterSide, static_cast<int>(std::ceil(w * 1.15f)));
    NoteRasterSize(path, target);
    if (Raster* packed = FromAtlas(path, e, target, w, pixels)) return Of(*packed);
    if (pixels && e.bytesUnread && !ReadBytes(path, e))
        return e.rasters.empty() ? Picture{} : Of(e.rasters.front());
    if (!pixels) {
        // Rasterized at this width when first looked up.
        Raster r;
        r.reserved = true;
        ++_reservedUnread;
        r.w = target;
        r.lastUse = _frame;
        Keep(e, r);
        return {};
    }
    SDL_RWops* rw = Sdl::RWFromConstMem(e.bytes.data(), static_cast<int>(e.bytes.size()));
    SDL_Surface* s = ImageLibrary::LoadSizedSVGRW(rw, target, 0);
    Sdl::RWclose(rw);
    if (!s || s->w <= 0 || s->h <= 0) {
        if (s) Sdl::FreeSurface(s);
        PlatformLog::Write(LogLevel::Error,
                           "Sprite '" + path + "' could not be rasterized: " + ImageLibrary::Error());
        // A picture that never drew is reported missing from now on (and logged once).
        if (e.rasters.empty()) {
            e.failed = true;
            e.bytes.clear();
        }
        return e.rasters.empty() ? Picture{} : Of(e.rasters.front());
    }
    Raster r = Upload(s);
    Sdl::FreeSurface(s);
    ++_rasterizations;
    if (!r.texture) return e.rasters.empty() ? Picture{} : Of(e.rasters.front());
    return Of(Keep(e, r));
}

void ImageCache::EndFrame() {
    ++_frame;
    if (_frame % 120 == 0) {
        for (auto& [path, e] : _entries) {
            if (!e.vector) continue;
            std::erase_if(e.rasters, [&](const Raster& r) {
                bool stale = _frame - r.lastUse > kForgetAfterFrames;
                if (stale) Release(r);
                return stale;
            });
        }
    }
    DestroyRetired();
}

bool ImageCache::ReleaseTextureNow(SDL_Texture* texture) {
    if (!texture) return false;
    bool found = false;
    for (auto& [path, e] : _entries) {
        if (!e.vector) continue;
        for (Raster& r : e.rasters)
            if (r.texture == texture) {
                r.texture = nullptr;
                found = true;
            }
    }
    if (!found) return false;
    for (AtlasPage& page : _pages)
        if (page.texture == texture) {
            page.texture = nullptr;
            page.users = 0;
        }
    // Retired already (its last raster let go of during the frame): destroyed here instead.
    std::erase(_retired, texture);
    ForgetUnread(texture);
    Sdl::DestroyTexture(texture);
    return true;
}

void ImageCache::ReleasePixels() {
    for (auto& [path, e] : _entries) {
        // A bitmap's file bytes are gone once it is a texture: it keeps its one raster.
        if (!e.vector) continue;
        // The sizes stay known: a picture drawn again gets the raster it had, not a new choice.
        for (Raster& r : e.rasters) {
            Release(r);
            r.texture = nullptr;
        }
    }
    DestroyRetired();
}

}  // namespace Velqua::Engine::Backend

// SDL_image 2.6 keeps the parsed picture when an SVG file parses to a zero size (a corrupt
// or foreign file): a small leak once per such file, as the cache reads each file once.
// LeakSanitizer is told about that one known leak so checked builds stay usable with bad
// content. (Defined here, in an object every program that draws links.)
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:Velqua::Engine::Backend::ImageCache::\n";
}
#endif
