// CEffectPlayer3D: the device, capturing the window and cutting jobs into
// tiles. Drawing the frames is EffectPlayer3DRender.cpp.
#include "Core/EffectPlayer3D.h"

#include <mmsystem.h>
#include <new>

#include "Core/DispatchScope.h"

namespace SkinUI {

namespace {

// Handed to Direct3DCreate9, which returns null when the runtime does not support the version it
// is given.
const UINT kSdkVersion = 32;
// WM_PRINTCLIENT flags: check visible, client, erase background, children.
const LPARAM kCaptureFlags = PRF_CHECKVISIBLE | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN;
// Every corner of a tile gets this depth and the rhw below. With equal rhw the texture coordinates
// run linearly across the tile, without perspective.
const float kTileZ = 0.1f;
const float kTileRhw = 1.0f / 109.0f;
// Caps3: the device can copy system-memory surfaces to video memory.
const DWORD kCopyToVidMem = 0x100;

typedef IDirect3D9*(WINAPI* Direct3DCreate9Fn)(UINT);

// Powers of two, chosen by the width of a job's area: 20 gives 32, 50 gives 64, 300 gives 128.
// Init refuses a device whose textures cannot be 128 wide, the largest result.
int TileSizeFor(int width) { return width < 32 ? 32 : (width < 64 ? 64 : 128); }

// Rounds up, so a partial tile counts: 300 at size 128 is (300 + 127) / 128 = 3. An empty or
// negative length gives 0.
int TilesAcross(int length, int size) { return length <= 0 ? 0 : (length + size - 1) / size; }

CEffectPlayer3D g_player;

// What CancelAll lets go of, released together.
struct TLetGo {
    CUIPtrArray jobs;
    IDirect3DVertexBuffer9* tileBuffers[CEffectPlayer3D::kMaxTiles];
    IDirect3DTexture9* tileTextures[CEffectPlayer3D::kMaxTiles];
    // How many entries at the front of both arrays are filled; the rest stay null.
    int tiles;
    IDirect3DSurface9* captured;
    IDirect3DDevice9* device;
    IDirect3D9* d3d;
    HMODULE library;
};

// Deletes the jobs, then drops the player's references from the dependent objects to their makers:
// tiles and capture, device, Direct3D object. It works from the record alone, since the player may
// have been initialised anew by the time it runs.
void ReleaseLetGo(void* object, void*)
{
    TLetGo* letGo = static_cast<TLetGo*>(object);
    for (int i = 0; i < letGo->jobs.GetSize(); ++i) delete static_cast<TEffectParams*>(letGo->jobs.GetAt(i));
    for (int i = 0; i < letGo->tiles; ++i) {
        SafeRelease(letGo->tileBuffers[i]);
        SafeRelease(letGo->tileTextures[i]);
    }
    SafeRelease(letGo->captured);
    SafeRelease(letGo->device);
    SafeRelease(letGo->d3d);
    // Last: the objects above were made by the library.
    if (letGo->library) FreeLibrary(letGo->library);
    delete letGo;
}

} // namespace

// Null when there is no library or it lacks the export. Otherwise the caller owns the returned
// reference.
IDirect3D9* WINAPI CreateDirect3D9FromLibrary(HMODULE library, UINT sdkVersion)
{
    Direct3DCreate9Fn create =
        library ? reinterpret_cast<Direct3DCreate9Fn>(reinterpret_cast<void*>(GetProcAddress(library, "Direct3DCreate9")))
                : nullptr;
    return create ? create(sdkVersion) : nullptr;
}

// Returns the table itself, so an entry assigned through the reference is what Init or Prepare
// uses the next time it reads it.
TEffectPlayer3DApi& EffectPlayer3DApi()
{
    static TEffectPlayer3DApi api = {L"D3D9.DLL", CreateDirect3D9FromLibrary, timeGetTime, BeginSceneOf};
    return api;
}

HRESULT WINAPI BeginSceneOf(IDirect3DDevice9* device) { return device->BeginScene(); }

CEffectPlayer3D& EffectPlayer3D() { return g_player; }

CEffectPlayer3D::CEffectPlayer3D()
    : m_hWnd(nullptr), m_bAnimating(false), m_bInitialized(false), m_displayFormat(D3DFMT_UNKNOWN),
      m_hLibrary(nullptr), m_pD3D(nullptr), m_pDevice(nullptr), m_pCaptured(nullptr), m_pTileBuffers(),
      m_pTileTextures(), m_tileVertices(), m_nTiles(0), m_nCancels(0)
{
}

CEffectPlayer3D::~CEffectPlayer3D() { CancelAll(); }

// On true the player owns the job and deletes it after CancelAll, so it must come from new. On
// false, for a null job or a failed Add, it stays with the caller.
bool CEffectPlayer3D::AddJob(TEffectParams* job) { return job && m_aJobs.Add(job); }

// False while an animation runs, even with jobs in the list: Prepare sets the flag and CancelAll
// clears it.
bool CEffectPlayer3D::HasPendingJobs() const { return !m_bAnimating && !m_aJobs.IsEmpty(); }

// Sets up the device in steps and reports success only at the end. After a failure the library and
// the Direct3D object may remain; the next attempt reuses the first and replaces the second, and
// CancelAll lets go of both.
bool CEffectPlayer3D::Init(HWND hWnd)
{
    // Once initialised, the device made for the first window is kept, whatever window is passed,
    // until CancelAll.
    if (m_bInitialized) return true;
    m_hWnd = hWnd;
    RECT rcWindow;
    if (!hWnd || !GetWindowRect(hWnd, &rcWindow) || IsRectEmpty(&rcWindow)) return false;
    // The device's focus window is the outermost one, reached through the parents; the frames
    // still go to hWnd, set as hDeviceWindow below.
    HWND top = hWnd;
    while (HWND parent = ::GetParent(top)) top = parent;

    // The library stays loaded for as long as objects made by it live;
    // CancelAll frees it.
    const TEffectPlayer3DApi& api = EffectPlayer3DApi();
    if (!m_hLibrary) m_hLibrary = LoadLibraryW(api.library);
    if (!m_hLibrary) return false;
    SafeRelease(m_pD3D);
    m_pD3D = api.create ? api.create(m_hLibrary, kSdkVersion) : nullptr;
    if (!m_pD3D) return false;

    D3DDISPLAYMODE mode = {};
    if (FAILED(m_pD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) return false;
    m_displayFormat = mode.Format;
    // Asks for hardware support in a window, with the back buffer in the display's format. There
    // is no fallback to a software device.
    if (FAILED(m_pD3D->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_displayFormat, m_displayFormat, TRUE)))
        return false;

    D3DPRESENT_PARAMETERS pp = {};
    // Zero width and height in windowed mode make Direct3D take the size from the client area of
    // hDeviceWindow.
    pp.BackBufferWidth = 0;
    pp.BackBufferHeight = 0;
    pp.BackBufferFormat = m_displayFormat;
    pp.BackBufferCount = 1;
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = hWnd;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = FALSE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    SafeRelease(m_pDevice);
    if (FAILED(m_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, top, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                                    &m_pDevice)) ||
        !m_pDevice) {
        m_pDevice = nullptr;
        return false;
    }

    D3DCAPS9 caps = {};
    // 128 is the largest tile size. The copy capability is needed because MakeTile moves pieces of
    // the system-memory capture into video memory with UpdateSurface.
    if (FAILED(m_pDevice->GetDeviceCaps(&caps)) || caps.MaxTextureWidth < 128 || !(caps.Caps3 & kCopyToVidMem)) {
        SafeRelease(m_pDevice);
        return false;
    }

    // The back buffer takes the client size, so the viewport does too (a
    // viewport larger than the render target is refused by the device).
    RECT client;
    GetClientRect(hWnd, &client);
    D3DVIEWPORT9 viewport = {0, 0, static_cast<DWORD>(client.right - client.left),
                             static_cast<DWORD>(client.bottom - client.top), 0.0f, 1.0f};
    if (FAILED(m_pDevice->SetViewport(&viewport))) {
        SafeRelease(m_pDevice);
        return false;
    }
    m_pDevice->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    // Blending by source alpha, with the alpha stage below multiplying texture and vertex alpha:
    // texels cleared by ClearKeyColor vanish, and a lower vertex alpha fades the whole tile.
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_pDevice->SetVertexShader(nullptr);

    m_bInitialized = true;
    return true;
}

// Returns the player to its state before Init, so the next run needs Init and Prepare again. Jobs,
// tiles, capture, device and library move into one record, because a caller further down the stack
// may still be using them.
void CEffectPlayer3D::CancelAll()
{
    // Tells a Prepare that is waiting for the window to paint that its device has been let go.
    ++m_nCancels;
    TLetGo* letGo = new (std::nothrow) TLetGo{};
    if (letGo) {
        letGo->jobs = m_aJobs;
        for (int i = 0; i < m_nTiles; ++i) {
            letGo->tileBuffers[i] = m_pTileBuffers[i];
            letGo->tileTextures[i] = m_pTileTextures[i];
        }
        letGo->tiles = m_nTiles;
        letGo->captured = m_pCaptured;
        letGo->device = m_pDevice;
        letGo->d3d = m_pD3D;
        letGo->library = m_hLibrary;
        // Runs ReleaseLetGo at once when no dispatch is in progress. The record has taken over the
        // references, so the members below are only cleared; releasing them too would drop each
        // reference twice.
        CDispatchScope::Defer(ReleaseLetGo, letGo);
    }
    // Without memory for the record the objects are never released: a leak
    // is the lesser harm than releasing what the stack may still use.
    m_aJobs.Empty();
    for (int i = 0; i < m_nTiles; ++i) {
        m_pTileBuffers[i] = nullptr;
        m_pTileTextures[i] = nullptr;
    }
    m_nTiles = 0;
    m_pCaptured = nullptr;
    m_pDevice = nullptr;
    m_pD3D = nullptr;
    m_hLibrary = nullptr;
    m_hWnd = nullptr;
    m_bAnimating = false;
    m_bInitialized = false;
}

// Captures the window's client area, cuts the jobs into tiles and starts the clock, in that order.
// The animation counts as running only when all of it succeeded.
bool CEffectPlayer3D::Prepare(HWND hWnd)
{
    if (!m_bInitialized || !hWnd) return false;
    RECT client;
    if (!GetClientRect(hWnd, &client) || IsRectEmpty(&client)) return false;
    // The capture is this call's own until the window has painted into it:
    // the window's handlers may cancel the effects meanwhile (a size change
    // does), or capture it again from a loop of their own.
    IDirect3DSurface9* captured = nullptr;
    // System memory, because UpdateSurface reads from there, and the display format, because it
    // copies only between equal formats and the staging textures in MakeTile use that one.
    if (FAILED(m_pDevice->CreateOffscreenPlainSurface(client.right, client.bottom, m_displayFormat,
                                                      D3DPOOL_SYSTEMMEM, &captured, nullptr)) ||
        !captured)
        return false;
    HDC hDC = nullptr;
    if (FAILED(captured->GetDC(&hDC))) {
        captured->Release();
        return false;
    }
    // The count catches what m_bInitialized alone would miss: a handler that cancels and then
    // calls Init again leaves the flag true, but the count has moved, say from 5 to 6, and this
    // capture belongs to the old device.
    const unsigned cancels = m_nCancels;
    ::SendMessageW(hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hDC), kCaptureFlags);
    // Given back before any other use: a surface with an open device context cannot be copied
    // from.
    captured->ReleaseDC(hDC);
    if (cancels != m_nCancels || !m_bInitialized) {
        captured->Release();
        return false;
    }
    // Replaces an earlier capture, including one that a nested Prepare stored while the window was
    // painting.
    SafeRelease(m_pCaptured);
    m_pCaptured = captured;

    for (int i = 0; i < m_aJobs.GetSize(); ++i) {
        // Jobs of other types get no tiles, but they stay in the list and receive a start time
        // below.
        TEffectParams* job = JobAt(i);
        if (job->type == 0 && !PrepareTiles(job)) return false;
    }
    // Read once, after the capture and the cutting, so preparation does not eat into the run and
    // the delays keep their distance: 0 and 200 at a clock of 5000 become 5000 and 5200.
    const DWORD now = EffectPlayer3DApi().now();
    for (int i = 0; i < m_aJobs.GetSize(); ++i) JobAt(i)->startTick += now;
    m_bAnimating = true;
    return true;
}

// Clips the job's area to the capture, makes its tiles and then paints the background into the
// capture. The job's keyColor, area and tile range are overwritten with the results.
bool CEffectPlayer3D::PrepareTiles(TEffectParams* job)
{
    // The tiles are compared with what the capture really stores, and a format with fewer bits per
    // channel may round the colour.
    job->keyColor = MapColorToSurface(m_pCaptured, job->keyColor);

    // Only the part of the area inside the captured picture can be cut.
    D3DSURFACE_DESC desc;
    m_pCaptured->GetDesc(&desc);
    const RECT picture = {0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    RECT area;
    // An area wholly outside the picture becomes empty. It then needs 0 tiles, and the job
    // succeeds with an empty range.
    if (!IntersectRect(&area, &job->area, &picture)) SetRectEmpty(&area);
    job->area = area;

    // The width alone sets the size for both directions: an area of 300 by 100 gets size 128 and 3
    // * 1 = 3 tiles.
    const int size = TileSizeFor(area.right - area.left);
    const int needed = TilesAcross(area.right - area.left, size) * TilesAcross(area.bottom - area.top, size);
    // An empty range until all tiles exist, so a job that fails on the way names none.
    job->firstTile = m_nTiles;
    job->endTile = m_nTiles;
    // A job that does not fit in the tile tables fails as a whole, before it
    // makes anything.
    if (needed > kMaxTiles - m_nTiles) return false;

    for (int x = area.left; x < area.right; x += size) {
        for (int y = area.top; y < area.bottom; y += size) {
            // The last column and row are cut short: with an area from 0 to 300 and size 128, the
            // third column runs from 256 to 300, 44 pixels wide.
            const int right = x + size < area.right ? x + size : area.right;
            const int bottom = y + size < area.bottom ? y + size : area.bottom;
            if (!MakeTile(x, y, right, bottom, size, job->keyColor)) return false;
        }
    }
    // One past the last tile. MakeTile appends, so the job's tiles are contiguous in the tables.
    job->endTile = m_nTiles;

    // Only after cutting, or the tiles would show the fill instead of the window. A later job
    // whose area overlaps this one is cut from the filled picture.
    if (job->backColor != kEffectNoColor) {
        HDC hDC = nullptr;
        if (FAILED(m_pCaptured->GetDC(&hDC))) return false;
        HBRUSH brush = CreateSolidBrush(job->backColor);
        FillRect(hDC, &job->area, brush);
        DeleteObject(brush);
        m_pCaptured->ReleaseDC(hDC);
    }
    return true;
}

// Builds one tile at index m_nTiles: corners, an empty vertex buffer and a texture with the key
// colour cleared. The count rises only on success, so after a failure the next tile reuses the
// slot.
bool CEffectPlayer3D::MakeTile(int x, int y, int right, int bottom, int size, COLORREF key)
{
    if (m_nTiles >= kMaxTiles) return false;
    // Direct3D 9 puts pixel centres at whole coordinates, so a quad shifted by half a pixel maps
    // texels to pixels one to one; x = 256 becomes 255.5.
    const float l = x - 0.5f, t = y - 0.5f, r = right - 0.5f, b = bottom - 0.5f;
    // The texture is always size by size, and a cut tile fills only its top left part: 44 of 128
    // pixels gives tu = 0.34375.
    const float tu = (right - x) >= size ? 1.0f : static_cast<float>(right - x) / size;
    const float tv = (bottom - y) >= size ? 1.0f : static_cast<float>(bottom - y) / size;
    TTileVertex* v = m_tileVertices[m_nTiles];
    // Clockwise from the top left. Opaque white leaves the texture unchanged when the stages
    // multiply the two.
    v[0] = {l, t, kTileZ, kTileRhw, 0xFFFFFFFF, 0.0f, 0.0f};
    v[1] = {r, t, kTileZ, kTileRhw, 0xFFFFFFFF, tu, 0.0f};
    v[2] = {r, b, kTileZ, kTileRhw, 0xFFFFFFFF, tu, tv};
    v[3] = {l, b, kTileZ, kTileRhw, 0xFFFFFFFF, 0.0f, tv};

    IDirect3DVertexBuffer9* buffer = nullptr;
    IDirect3DTexture9* staging = nullptr;
    IDirect3DSurface9* stagingSurface = nullptr;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DSurface9* textureSurface = nullptr;
    const RECT source = {x, y, right, bottom};
    const POINT origin = {0, 0};
    const RECT inTile = {0, 0, right - x, bottom - y};
    // The chain stops at the first failure, leaving later pointers null. The piece goes through a
    // staging texture because UpdateSurface cannot convert formats; StretchRect then converts it
    // to one with alpha. That texture is a render target, as GetRenderTargetData in ClearKeyColor
    // requires.
    bool ok = SUCCEEDED(m_pDevice->CreateVertexBuffer(4 * sizeof(TTileVertex), D3DUSAGE_WRITEONLY, kTileFVF,
                                                      D3DPOOL_DEFAULT, &buffer, nullptr)) &&
              SUCCEEDED(m_pDevice->CreateTexture(size, size, 1, 0, m_displayFormat, D3DPOOL_DEFAULT, &staging,
                                                 nullptr)) &&
              SUCCEEDED(staging->GetSurfaceLevel(0, &stagingSurface)) &&
              SUCCEEDED(m_pDevice->UpdateSurface(m_pCaptured, &source, stagingSurface, &origin)) &&
              SUCCEEDED(m_pDevice->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                 D3DPOOL_DEFAULT, &texture, nullptr)) &&
              SUCCEEDED(texture->GetSurfaceLevel(0, &textureSurface)) &&
              SUCCEEDED(m_pDevice->StretchRect(stagingSurface, &inTile, textureSurface, &inTile, D3DTEXF_NONE)) &&
              ClearKeyColor(textureSurface, size, key);
    SafeRelease(textureSurface);
    SafeRelease(stagingSurface);
    SafeRelease(staging);
    if (!ok) {
        SafeRelease(texture);
        SafeRelease(buffer);
        return false;
    }
    // Buffer, texture and corners of a tile share one index, and the tables own both references
    // until CancelAll moves them out.
    m_pTileBuffers[m_nTiles] = buffer;
    m_pTileTextures[m_nTiles] = texture;
    ++m_nTiles;
    return true;
}

// Finds the stored form of a colour by writing it to the top left pixel and reading it back. That
// pixel is restored, since it is part of the picture. Without a device context the colour comes
// back unchanged.
COLORREF CEffectPlayer3D::MapColorToSurface(IDirect3DSurface9* surface, COLORREF color)
{
    if (color == kEffectNoColor || !surface) return color;
    HDC hDC = nullptr;
    if (FAILED(surface->GetDC(&hDC))) return color;
    const COLORREF saved = GetPixel(hDC, 0, 0);
    SetPixel(hDC, 0, 0, color);
    const COLORREF stored = GetPixel(hDC, 0, 0);
    SetPixel(hDC, 0, 0, saved);
    surface->ReleaseDC(hDC);
    return stored;
}

// Makes texels of the key colour fully transparent. The surface lies in video memory and cannot be
// locked here, so it is copied to system memory, edited and copied back.
bool CEffectPlayer3D::ClearKeyColor(IDirect3DSurface9* surface, int size, COLORREF color)
{
    if (color == kEffectNoColor) return true;
    // COLORREF keeps red in the low byte, the texture keeps blue there: RGB(255, 0, 128) is
    // 0x008000FF and becomes 0xFFFF0080. The top byte means that only opaque texels match.
    const DWORD key = 0xFF000000 | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    IDirect3DTexture9* copy = nullptr;
    IDirect3DSurface9* copySurface = nullptr;
    D3DLOCKED_RECT locked;
    // Same size and format as the surface, which GetRenderTargetData demands.
    bool ok = SUCCEEDED(m_pDevice->CreateTexture(size, size, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8,
                                                 D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
              SUCCEEDED(copy->GetSurfaceLevel(0, &copySurface)) &&
              SUCCEEDED(m_pDevice->GetRenderTargetData(surface, copySurface)) &&
              SUCCEEDED(copySurface->LockRect(&locked, nullptr, 0));
    if (ok) {
        for (int y = 0; y < size; ++y) {
            // Rows are stepped in bytes by Pitch, which may be larger than size * 4.
            DWORD* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < size; ++x)
                if (row[x] == key) row[x] = 0;
        }
        // Unlocked first, because UpdateSurface fails on a locked surface.
        copySurface->UnlockRect();
        ok = SUCCEEDED(m_pDevice->UpdateSurface(copySurface, nullptr, surface, nullptr));
    }
    SafeRelease(copySurface);
    SafeRelease(copy);
    return ok;
}

} // namespace SkinUI
