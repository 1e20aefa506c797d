#pragma once
// The process's Direct3D effect player. Control effects are played as short
// Direct3D 9 animations over a window: the client area is captured once into
// a system-memory surface, the area of each queued job is cut into square
// textured tiles, and every frame draws the captured picture and then the
// tiles moved, zoomed, turned and faded by the job's parameters, until every
// job has run its time. Then everything (device included) is released, and
// the window paints normally again.
//
// One player serves all windows, one window at a time: the one given to the
// first Init after the last CancelAll. The paint manager drives it from its
// window's WM_PAINT and WM_SKINUI_EFFECT handling (PaintManagerUIAnimation.cpp).
// UI thread only; no lock.
//
// Direct3D 9 is loaded at run time, so a machine without it (or without a
// usable device) simply plays no effects: jobs are then dropped.
#include <windows.h>
#include <d3d9.h>

#include "Core/EffectParams.h"
#include "Utils/UIPtrArray.h"

namespace SkinUI {

// Releases a COM object the player holds and forgets it.
template <typename T>
void SafeRelease(T*& p)
{
    if (p) p->Release();
    p = nullptr;
}

// What the player takes from the system, in one table so that tests can make
// device creation fail and hold the clock still. Every entry starts as the
// real thing.
struct TEffectPlayer3DApi {
    const wchar_t* library;                                       // "D3D9.DLL"
    IDirect3D9*(WINAPI* create)(HMODULE library, UINT sdkVersion); // CreateDirect3D9FromLibrary
    DWORD(WINAPI* now)();                                          // timeGetTime
    HRESULT(WINAPI* beginScene)(IDirect3DDevice9* device);         // BeginSceneOf
};

TEffectPlayer3DApi& EffectPlayer3DApi();
// The library's own Direct3DCreate9; null when the library has none.
IDirect3D9* WINAPI CreateDirect3D9FromLibrary(HMODULE library, UINT sdkVersion);
// The device's own BeginScene.
HRESULT WINAPI BeginSceneOf(IDirect3DDevice9* device);

// A tile corner as the device takes it (transformed position, diffuse colour,
// one texture coordinate pair).
struct TTileVertex {
    float x, y, z, rhw;
    DWORD color;
    float tu, tv;
};

class CEffectPlayer3D {
public:
    // The tiles of all queued jobs together.
    static const int kMaxTiles = 80;
    static const DWORD kTileFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

    CEffectPlayer3D();
    ~CEffectPlayer3D();
    CEffectPlayer3D(const CEffectPlayer3D&) = delete;
    CEffectPlayer3D& operator=(const CEffectPlayer3D&) = delete;

    // Creates the device for the window on first use; true at once when the
    // device exists.
    bool Init(HWND hWnd);
    // Jobs are queued and frames are not being played yet.
    bool HasPendingJobs() const;
    // Captures the window and cuts every queued job into tiles; frames start.
    bool Prepare(HWND hWnd);
    // Draws one frame; when no job runs any more, everything is released.
    // False when not playing or the frame could not be begun; a frame that
    // cannot begin will not begin later either, so every job is retired.
    bool RenderFrame();
    // Drops every job and lets go of every Direct3D object: they are released
    // when no dispatch holds them (DispatchScope.h), since the window's own
    // handlers may cancel the effects while a frame of the player is on the
    // stack (a capture's WM_PRINTCLIENT).
    void CancelAll();

    // Queues a job and takes ownership of it; false (caller keeps it) when
    // it cannot be queued.
    bool AddJob(TEffectParams* job);

    bool IsAnimating() const { return m_bAnimating; }
    bool IsInitialized() const { return m_bInitialized; }
    HWND GetWindow() const { return m_hWnd; }
    int GetJobCount() const { return m_aJobs.GetSize(); }
    int GetTileCount() const { return m_nTiles; }

private:
    TEffectParams* JobAt(int i) const { return static_cast<TEffectParams*>(m_aJobs.GetAt(i)); }
    bool PrepareTiles(TEffectParams* job);
    // One tile of the captured picture at (x, y)-(right, bottom) in a
    // size x size texture, appended to the tables.
    bool MakeTile(int x, int y, int right, int bottom, int size, COLORREF key);
    bool RenderTiles(TEffectParams* job, DWORD tick);
    COLORREF MapColorToSurface(IDirect3DSurface9* surface, COLORREF color);
    bool ClearKeyColor(IDirect3DSurface9* surface, int size, COLORREF color);

    HWND m_hWnd;
    bool m_bAnimating;
    bool m_bInitialized;
    CUIPtrArray m_aJobs; // owned TEffectParams
    D3DFORMAT m_displayFormat;
    HMODULE m_hLibrary;
    IDirect3D9* m_pD3D;
    IDirect3DDevice9* m_pDevice;
    IDirect3DSurface9* m_pCaptured;
    IDirect3DVertexBuffer9* m_pTileBuffers[kMaxTiles];
    IDirect3DTexture9* m_pTileTextures[kMaxTiles];
    TTileVertex m_tileVertices[kMaxTiles][4];
    int m_nTiles;
    // Counts the cancels: a call that calls out tells by it that the
    // player's state went meanwhile.
    unsigned m_nCancels;
};

// The one player of the process.
CEffectPlayer3D& EffectPlayer3D();

} // namespace SkinUI
