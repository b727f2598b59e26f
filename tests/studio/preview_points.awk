# The places the preview scenario looks at and drags, in the preview's own pixels, from
# the scenario's settings as the renderer lays them out; and the demo cover's colours
# there. Run with -v W=width -v H=height; prints one line of places, then one line per
# cover point: u v x y RRGGBB.
function min(a, b) { return a < b ? a : b }
function max(a, b) { return a > b ? a : b }
function floor(x,   r) { r = int(x); return r > x ? r - 1 : r }
# Halves to the even neighbour, as the scenario's numbers were first worked out.
function round_even(x,   r, d) {
  r = int(x); d = x - r
  if (d > 0.5 || (d == 0.5 && r % 2 == 1)) r++
  return r
}
# The demo cover: 192 x 192 texels by their formula.
function texel(i, j, k,   u, v, base, q) {
  i = min(max(i, 0), 191); j = min(max(j, 0), 191)
  u = i / 192; v = j / 192
  base = ((u - 0.62) ^ 2 + (v - 0.36) ^ 2 < 0.046) ? 0.88 : 0.42 * u + 0.2
  q = min(1.0, max(0.0, base + 0.17 * sin(23 * v + 6 * u * u)))
  if (k == 0) return int(37 + 218 * q)
  if (k == 1) return int(32 + 140 * q)
  return int(67 + 45 * q)
}
# The cover's colour at preview pixel (px, py) when a cover of side s stands centred at
# (cx, cy), sampled between the four nearest texels as a linear interpolation does.
function cover_colour(px, py, cx, cy, s,   tx, ty, i, j, fx, fy, k, c, out) {
  tx = (px + 0.5 - (cx - s / 2)) / s * 192 - 0.5
  ty = (py + 0.5 - (cy - s / 2)) / s * 192 - 0.5
  i = floor(tx); j = floor(ty); fx = tx - i; fy = ty - j
  out = ""
  for (k = 0; k < 3; k++) {
    c = texel(i, j, k) * (1 - fx) * (1 - fy) + texel(i + 1, j, k) * fx * (1 - fy) + \
        texel(i, j + 1, k) * (1 - fx) * fy + texel(i + 1, j + 1, k) * fx * fy
    out = out sprintf("%02x", round_even(c))
  }
  return out
}
BEGIN {
  # Neon Bars stretch the canvas: slot k of 32 spans 20% + k * 60% / 32 of the width;
  # the lowest block's middle lies half a block (of 24 over 40% of the height) above
  # the bottom edge at 70%.
  base_y = int(H * 0.70 - H * 0.40 / 24 / 2)
  slot0 = int(W * (0.20 + 0.5 * 0.60 / 32)); slot10 = int(W * (0.20 + 10.5 * 0.60 / 32))
  slot31 = int(W * (0.20 + 31.5 * 0.60 / 32))
  gap1 = int(W * (0.20 + 1 * 0.60 / 32)); gap20 = int(W * (0.20 + 20 * 0.60 / 32))
  # A Square cover of 30% at (84%, 22%); the widget keeps inside the preview.
  s = 0.30 * min(W, H); cx = min(W * 0.84, W - s / 2); cy = max(H * 0.22, s / 2)
  # The bar area's left edge and where a drag of a tenth of the width takes it.
  left_x = int(W * 0.20); mid_y = int(H * 0.40); to_x = int(W * 0.20) + round_even(W * 0.10)
  # The play button: the control bar under the cover, its second button.
  c = min(0.22 * H, min(W / 5.4, min(max(0.18 * s, 17), 38))); gap = min(max(0.045 * s, 3), 14)
  bs = 0.72 * c; p = 0.14 * c; bw = min(max(5.4 * c, s), W)
  bar_x = min(max(cx - bw / 2, 0), W - bw); bar_y = cy + s / 2 + gap
  # The cover dragged a fifth of the width left and a fifth of the height down.
  want_x = round_even((cx - int(W / 5)) * 100 / W); want_y = round_even((cy + int(H / 5)) * 100 / H)
  print base_y, slot0, slot10, slot31, gap1, gap20, int(W * 0.05), int(H * 0.5), int(W * 0.5), int(H * 0.12), \
        left_x, mid_y, to_x, int(bar_x + p + 1.5 * bs), int(bar_y + c / 2), int(cx), int(cy), want_x, want_y, \
        int(W * 0.5), int(H * 0.4), int(W * 0.3), int(H * 0.3)
  # Inside the cover's bright disc, and on both sides away from its rim.
  n = split("0.62 0.36 0.70 0.30 0.45 0.55 0.25 0.80", uv, " ")
  for (i = 1; i <= n; i += 2) {
    x = int(cx - s / 2 + uv[i] * s); y = int(cy - s / 2 + uv[i + 1] * s)
    print uv[i], uv[i + 1], x, y, cover_colour(x, y, cx, cy, s)
  }
}
