// The draft preview window under Wine: a paint that finds no render target asks for one
// more, so the preview comes back without waiting for a control to change; and a drag
// move that writes nothing new leaves the page controls alone.
#include "studio/draft_preview.h"

#include <commctrl.h>
#include <d2d1.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "studio/page_tables.h"
#include "studio/studio_app.h"
#include "studio/studio_pages.h"
#include "tests/tools/test_com_object.h"

namespace orvel {
namespace {

using Microsoft::WRL::ComPtr;

// The system's Direct2D factory, except that it refuses window targets while told to, as
// it does while the device is lost.
class RefusingFactory : public test::TestComObject<ID2D1Factory, ID2D1Factory> {
 public:
  // Keeps the system factory; every method below except CreateHwndRenderTarget passes straight
  // through to it.
  explicit RefusingFactory(ComPtr<ID2D1Factory> real) : real_(std::move(real)) {}

  // Each refused request uses up one, so a value of 1 fails only the next window target and lets
  // the one after it through.
  int refusals = 0;        // window targets still to refuse
  // Counts every window-target request, refused or granted, so a test can tell how many times the
  // preview retried.
  int targetRequests = 0;  // window targets asked for

  // While refusals is positive, this returns D2DERR_RECREATE_TARGET with a null target, which is
  // the code Direct2D gives for a lost device; otherwise it asks the system factory.
  HRESULT STDMETHODCALLTYPE CreateHwndRenderTarget(const D2D1_RENDER_TARGET_PROPERTIES* properties,
                                                   const D2D1_HWND_RENDER_TARGET_PROPERTIES* hwndProperties,
                                                   ID2D1HwndRenderTarget** target) override {
    ++targetRequests;
    if (refusals > 0) {
      --refusals;
      *target = nullptr;
      return D2DERR_RECREATE_TARGET;
    }
    return real_->CreateHwndRenderTarget(properties, hwndProperties, target);
  }

  // The rest forward unchanged, so a granted target draws exactly as it would from the system
  // factory.
  HRESULT STDMETHODCALLTYPE ReloadSystemMetrics() override { return real_->ReloadSystemMetrics(); }
  void STDMETHODCALLTYPE GetDesktopDpi(FLOAT* x, FLOAT* y) override { real_->GetDesktopDpi(x, y); }
  HRESULT STDMETHODCALLTYPE CreateRectangleGeometry(const D2D1_RECT_F* r, ID2D1RectangleGeometry** g) override {
    return real_->CreateRectangleGeometry(r, g);
  }
  HRESULT STDMETHODCALLTYPE CreateRoundedRectangleGeometry(const D2D1_ROUNDED_RECT* r,
                                                           ID2D1RoundedRectangleGeometry** g) override {
    return real_->CreateRoundedRectangleGeometry(r, g);
  }
  HRESULT STDMETHODCALLTYPE CreateEllipseGeometry(const D2D1_ELLIPSE* e, ID2D1EllipseGeometry** g) override {
    return real_->CreateEllipseGeometry(e, g);
  }
  HRESULT STDMETHODCALLTYPE CreateGeometryGroup(D2D1_FILL_MODE mode, ID2D1Geometry** geometries, UINT count,
                                                ID2D1GeometryGroup** g) override {
    return real_->CreateGeometryGroup(mode, geometries, count, g);
  }
  HRESULT STDMETHODCALLTYPE CreateTransformedGeometry(ID2D1Geometry* source, const D2D1_MATRIX_3X2_F* transform,
                                                      ID2D1TransformedGeometry** g) override {
    return real_->CreateTransformedGeometry(source, transform, g);
  }
  HRESULT STDMETHODCALLTYPE CreatePathGeometry(ID2D1PathGeometry** g) override { return real_->CreatePathGeometry(g); }
  HRESULT STDMETHODCALLTYPE CreateStrokeStyle(const D2D1_STROKE_STYLE_PROPERTIES* properties, const FLOAT* dashes,
                                              UINT count, ID2D1StrokeStyle** style) override {
    return real_->CreateStrokeStyle(properties, dashes, count, style);
  }
  HRESULT STDMETHODCALLTYPE CreateDrawingStateBlock(const D2D1_DRAWING_STATE_DESCRIPTION* description,
                                                    IDWriteRenderingParams* text,
                                                    ID2D1DrawingStateBlock** block) override {
    return real_->CreateDrawingStateBlock(description, text, block);
  }
  HRESULT STDMETHODCALLTYPE CreateWicBitmapRenderTarget(IWICBitmap* bitmap,
                                                        const D2D1_RENDER_TARGET_PROPERTIES* properties,
                                                        ID2D1RenderTarget** target) override {
    return real_->CreateWicBitmapRenderTarget(bitmap, properties, target);
  }
  HRESULT STDMETHODCALLTYPE CreateDxgiSurfaceRenderTarget(IDXGISurface* surface,
                                                          const D2D1_RENDER_TARGET_PROPERTIES* properties,
                                                          ID2D1RenderTarget** target) override {
    return real_->CreateDxgiSurfaceRenderTarget(surface, properties, target);
  }
  HRESULT STDMETHODCALLTYPE CreateDCRenderTarget(const D2D1_RENDER_TARGET_PROPERTIES* properties,
                                                 ID2D1DCRenderTarget** target) override {
    return real_->CreateDCRenderTarget(properties, target);
  }

 private:
  ComPtr<ID2D1Factory> real_;
};

// Window class name for the preview under test, registered once per process in SetUp.
constexpr wchar_t kPreviewUnderTest[] = L"OrvelDraftPreviewUnderTest";
// The popup has no border, so the client area is 400 by 200 and one percent of the width is 4
// pixels.
constexpr int kWidth = 400;
constexpr int kHeight = 200;
// Far more messages than a settled window gets: a preview that keeps asking for paints
// never lets the queue run dry.
constexpr int kMessageBound = 500;

// With a null rectangle, GetUpdateRect only reports whether an update region is pending; FALSE
// asks it not to erase.
bool has_update_region(HWND window) { return ::GetUpdateRect(window, nullptr, FALSE) != 0; }

// Handles what is queued, paints included, until nothing is left; the number handled.
int run_until_idle() {
  // The queue makes WM_PAINT only when nothing else is waiting and a region is still invalid, so a
  // window that invalidates itself on every paint would keep this loop going until kMessageBound;
  // tests check for a return below it.
  int handled = 0;
  MSG message{};
  while (handled < kMessageBound && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::DispatchMessageW(&message);
    ++handled;
  }
  return handled;
}

// Reads at most 255 characters; longer text is cut.
std::wstring text_of(HWND window) {
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return text;
}

// Each test gets a fresh StudioApp whose Direct2D factory is a RefusingFactory.
class DraftPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    ComPtr<ID2D1Factory> real;
    ASSERT_HRESULT_SUCCEEDED(::D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                                                 reinterpret_cast<void**>(real.GetAddressOf())));
    factory_ = new RefusingFactory(real);
    // ComPtr::Attach adds no reference, so factory_ is only a view of the object and lives as long
    // as app_.
    app_.d2dFactory.Attach(factory_);
    // The static initializer registers the class once per process, so later tests reuse the atom
    // instead of registering the same name again, which would fail.
    static const ATOM registered = [] {
      WNDCLASSW c{};
      c.lpfnWndProc = preview_window_proc;
      c.hInstance = ::GetModuleHandleW(nullptr);
      c.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
      c.lpszClassName = kPreviewUnderTest;
      return ::RegisterClassW(&c);
    }();
    ASSERT_NE(registered, 0);
  }

  // Destroys the window and then drains the queue, so its last messages are handled while app_
  // still exists.
  void TearDown() override {
    if (preview_) ::DestroyWindow(preview_);
    (void)run_until_idle();
  }

  // Shown, not yet painted.
  HWND open_preview() {
    // WS_VISIBLE shows the window with an invalid client area but does not paint it; &app_ is the
    // creation parameter the window procedure receives.
    preview_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, kPreviewUnderTest, L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                 nullptr, nullptr, ::GetModuleHandleW(nullptr), &app_);
    app_.previewWindow = preview_;
    return preview_;
  }

  StudioApp app_;
  RefusingFactory* factory_ = nullptr;  // owned by app_
  HWND preview_ = nullptr;
};

// One refusal: the first paint fails and must invalidate the window again, so the second paint
// gets a real target without any outside invalidation.
TEST_F(DraftPreview, APaintWithoutATargetAsksForOneMoreThatDrawsAgain) {
  factory_->refusals = 1;
  const HWND preview = open_preview();
  ASSERT_NE(preview, nullptr);
  ::UpdateWindow(preview);
  // UpdateWindow sends WM_PAINT directly, so the first request has already happened before any
  // message is handled.
  ASSERT_EQ(factory_->targetRequests, 1);
  EXPECT_FALSE(app_.previewTarget);
  EXPECT_TRUE(has_update_region(preview)) << "the failed paint asked for another";

  // A count below the bound means the queue ran dry rather than looping on paints.
  EXPECT_LT(run_until_idle(), kMessageBound);
  EXPECT_EQ(factory_->targetRequests, 2);
  EXPECT_TRUE(app_.previewTarget) << "the paint it asked for drew the preview";
  EXPECT_FALSE(has_update_region(preview));
}

// Every request fails here, yet the queue must still settle: a failed paint asks for one retry,
// not a retry after every failure.
TEST_F(DraftPreview, ATargetThatStaysRefusedIsAskedForOnceMoreThenAtTheNextChange) {
  factory_->refusals = kMessageBound;
  const HWND preview = open_preview();
  ASSERT_NE(preview, nullptr);
  ::UpdateWindow(preview);
  EXPECT_LT(run_until_idle(), kMessageBound) << "the preview keeps asking for paints";
  EXPECT_GE(factory_->targetRequests, 2);
  EXPECT_FALSE(has_update_region(preview));
  EXPECT_FALSE(app_.previewTarget);

  // A control changes: the preview is invalidated and draws once the device is back.
  factory_->refusals = 0;
  ::InvalidateRect(preview, nullptr, FALSE);
  // With refusals back at zero, the paint that follows the invalidation gets a real target.
  EXPECT_LT(run_until_idle(), kMessageBound);
  EXPECT_TRUE(app_.previewTarget);
}

// The Orvel Settings page of Neon Bars, its controls on a hidden stand-in of the studio
// window, and the left edge of the bar area dragged in the preview.
TEST_F(DraftPreview, ADragMoveWithinTheSamePercentLeavesThePageAlone) {
  // Registers the common bar control classes before create_page_controls builds the page's
  // controls.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
  ASSERT_TRUE(::InitCommonControlsEx(&controls));
  app_.instance = ::GetModuleHandleW(nullptr);
  // A hidden popup window, never made visible, serves as the parent of the page controls; the test
  // only needs their values, not to see them.
  app_.mainWindow =
      ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, app_.instance, nullptr);
  ASSERT_NE(app_.mainWindow, nullptr);
  // Whether this line's text gets rewritten shows whether the page was validated again.
  app_.statusLine = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 20, app_.mainWindow, nullptr,
                                      app_.instance, nullptr);
  create_page_controls(app_);
  app_.page = kOrvelSettingsPage;
  load_controls(app_);
  // Guards the premise: in BarArea mode a drag at the bar area's left edge edits BarLeft.
  ASSERT_EQ(preview_edit_mode(app_.page, app_.draft), PreviewEditMode::BarArea);
  const HWND preview = open_preview();
  ASSERT_NE(preview, nullptr);
  // Handles the first paint, so later update-region checks only see what the drag invalidates.
  EXPECT_LT(run_until_idle(), kMessageBound);

  // BarLeft is a percentage of the width; for example, BarLeft 10 puts the edge at 400 * 10 / 100
  // = 40 pixels.
  const auto left = static_cast<int>(app_.draft.bars.BarLeft);
  const int edgeX = kWidth * left / 100;
  // Sends each mouse message synchronously with the left button held, at half the window's height.
  const auto mouse = [preview](UINT message, int x) {
    ::SendMessageW(preview, message, MK_LBUTTON, MAKELPARAM(x, kHeight / 2));
  };
  mouse(WM_LBUTTONDOWN, edgeX);
  mouse(WM_MOUSEMOVE, edgeX + 40);  // 10 % of 400 pixels
  ASSERT_EQ(static_cast<int>(app_.draft.bars.BarLeft), left + 10);
  // The page's value box for the BarLeft row must show the new value as well.
  EXPECT_EQ(::GetDlgItemInt(app_.mainWindow, value_edit_id(kBarLeftRow), nullptr, FALSE), static_cast<UINT>(left + 10));

  ::ValidateRect(preview, nullptr);
  ::SetWindowTextW(app_.statusLine, L"");
  // BarLeft stays at left + 10, so the preview must not be invalidated and the status line must
  // stay empty.
  mouse(WM_MOUSEMOVE, edgeX + 41);  // 10.25 %: still 10
  EXPECT_FALSE(has_update_region(preview));
  EXPECT_EQ(text_of(app_.statusLine), L"") << "the page was validated again";

  // 80 pixels is 20 percent, a new value, so the preview is invalidated and the page is validated
  // again.
  mouse(WM_MOUSEMOVE, edgeX + 80);
  EXPECT_EQ(static_cast<int>(app_.draft.bars.BarLeft), left + 20);
  EXPECT_TRUE(has_update_region(preview));
  EXPECT_NE(text_of(app_.statusLine), L"");
  // Releasing the button ends the drag before TearDown destroys the window.
  mouse(WM_LBUTTONUP, edgeX + 80);
}

}  // namespace
}  // namespace orvel
