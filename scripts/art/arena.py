# Draws the result screen's two arena layers (assets/arena_far.svg, assets/arena_stands.svg):
# rows of crowd, truss, lamps and boards, placed with a fixed seed so the pictures never change.
# The game draws the stands from pieces the same layout makes: a head-and-shoulder figure
# (crowd_body, crowd_head, white to take each figure's colours), the tier, rail and floor as
# tiles (stands_*), and each figure's place, size and colours (src/render/CrowdLayout.cpp), so
# that its crowd costs a few small textures and can move.
# Run from the repository root: python3 scripts/art/arena.py
import random
import subprocess
random.seed(16)
# Far layer: roof, truss with lamps, upper tiers. 70 x 34 units at 24 px/unit, y from 18.6 down.
W,H,S=1680,816,24
def Y(y): return (18.6-y)*S
def X(x): return (x+35)*S
o=[]
o.append(f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">')
o.append('''<defs>
<linearGradient id="roof" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#0b0e1f"/><stop offset="0.55" stop-color="#171c3a"/><stop offset="1" stop-color="#231f45"/></linearGradient>
<linearGradient id="beam" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#fff3c8" stop-opacity="0.22"/><stop offset="1" stop-color="#fff3c8" stop-opacity="0"/></linearGradient>
<radialGradient id="glow"><stop offset="0" stop-color="#fff8dc" stop-opacity="0.9"/><stop offset="1" stop-color="#fff8dc" stop-opacity="0"/></radialGradient>
</defs>''')
o.append(f'<rect width="{W}" height="{H}" fill="url(#roof)"/>')
# upper tiers: rows of dim heads from y 6 down to -4
for row in range(14):
    y=5.5-row*0.75
    shade=28+row*3
    o.append(f'<rect x="0" y="{Y(y)-6:.0f}" width="{W}" height="{0.75*S+2:.0f}" fill="rgb({shade-6},{shade-4},{shade+24})"/>')
    x=-35+random.random()*0.4
    while x<35:
        r=random.uniform(4.5,6.5)
        c=random.choice(['#3b3f6b','#343860','#45497a','#2f3358','#4a3f6e'])
        o.append(f'<circle cx="{X(x):.0f}" cy="{Y(y)-2:.0f}" r="{r:.1f}" fill="{c}"/>')
        x+=random.uniform(0.45,0.7)
# aisles
for ax in (-22,-9,9,22):
    o.append(f'<rect x="{X(ax)-8:.0f}" y="{Y(6):.0f}" width="16" height="{(10.5)*S:.0f}" fill="#1a1d38"/>')
# truss: two chords and diagonals at y 9.6 and 8.8
t1,t2=9.8,9.0
o.append(f'<g stroke="#5b6384" stroke-width="5" fill="none"><path d="M0 {Y(t1):.0f} H{W} M0 {Y(t2):.0f} H{W}"/>')
d=''
x=-35.0;up=True
while x<35:
    d+=f'M{X(x):.0f} {Y(t1 if up else t2):.0f} L{X(x+0.8):.0f} {Y(t2 if up else t1):.0f} '
    x+=0.8;up=not up
o.append(f'<path d="{d}" stroke-width="3"/></g>')
# lamps with beams
for lx in range(-32,33,4):
    cx=X(lx); cy=Y(t2)+10
    o.append(f'<path d="M{cx-10:.0f} {cy:.0f} L{cx+10:.0f} {cy:.0f} L{cx+120:.0f} {Y(-3):.0f} L{cx-120:.0f} {Y(-3):.0f} Z" fill="url(#beam)"/>')
    o.append(f'<circle cx="{cx:.0f}" cy="{cy:.0f}" r="22" fill="url(#glow)"/>')
    o.append(f'<rect x="{cx-9:.0f}" y="{cy-10:.0f}" width="18" height="12" rx="3" fill="#2b2f45"/>')
    o.append(f'<circle cx="{cx:.0f}" cy="{cy+3:.0f}" r="6" fill="#fff6d6"/>')
# banners hanging from truss
for bx,col in ((-26,'#7a2433'),(-14,'#1f4f8a'),(14,'#7a2433'),(26,'#1f4f8a')):
    o.append(f'<rect x="{X(bx)-30:.0f}" y="{Y(t2)+14:.0f}" width="60" height="70" fill="{col}" opacity="0.8"/>')
# floor far below
o.append(f'<rect x="0" y="{Y(-4.2):.0f}" width="{W}" height="{H-Y(-4.2):.0f}" fill="#141327"/>')
o.append('</svg>')
open('assets/arena_far.svg','w').write('\n'.join(o)+'\n')
far=o
farRows=Y(6)  # where the upper tiers (and their aisles) begin: above it the layer repeats
farFloor=Y(-4.2)
farW,farH,farS=W,H,S

# Stands layer: 38 x 15.4 units, 40 px/unit, y from 9.3 down; transparent above the crowd.
W,H,S=1520,616,40
def Y(y): return (9.3-y)*S
def X(x): return (x+19)*S
o=[]
o.append(f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">')
o.append('''<defs>
<linearGradient id="tier" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#1d2146"/><stop offset="1" stop-color="#2b2a55"/></linearGradient>
<linearGradient id="floor" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#1b1a36"/><stop offset="1" stop-color="#0f0f22"/></linearGradient>
</defs>''')
top=2.9; rail=-0.55
o.append(f'<path d="M0 {Y(top)+14:.0f} Q{W/2:.0f} {Y(top)-10:.0f} {W} {Y(top)+14:.0f} V{Y(rail):.0f} H0 Z" fill="url(#tier)"/>')
rows=9
bodies=['#3a3d6e','#443a6a','#33406a','#4b4474','#2e3a63','#5a3550','#2f4b5e']
heads=['#5c5f8c','#6a5c86','#575f88','#4f5a7e']
figures=[]
for row in range(rows):
    y=top-0.15-row*(top-rail-0.3)/rows
    x=-19+random.random()*0.3
    while x<19:
        r=random.uniform(9,12)
        body=random.choice(bodies)
        head=random.choice(heads)
        cx=X(x); cy=Y(y)
        figures.append((row,round(cx-r),round(cy),round(2*r),round(r*1.6),round(cx),round(cy-r*0.35),float(f'{r*0.62:.1f}'),bodies.index(body),heads.index(head)))
        o.append(f'<rect x="{cx-r:.0f}" y="{cy:.0f}" width="{2*r:.0f}" height="{r*1.6:.0f}" rx="{r*0.6:.0f}" fill="{body}"/>')
        o.append(f'<circle cx="{cx:.0f}" cy="{cy-r*0.35:.0f}" r="{r*0.62:.1f}" fill="{head}"/>')
        if random.random()<0.06:
            continue  # no raised lights: beside the board's labels they read as sparks
            # a raised arm with a small light
            o.append(f'<path d="M{cx+r*0.6:.0f} {cy+2:.0f} L{cx+r*1.1:.0f} {cy-r*1.6:.0f}" stroke="{head}" stroke-width="5" stroke-linecap="round"/>')
            o.append(f'<circle cx="{cx+r*1.1:.0f}" cy="{cy-r*1.7:.0f}" r="3.5" fill="#e8d890"/>')
        x+=random.uniform(0.5,0.72)
# rail and advertising boards
o.append(f'<rect x="0" y="{Y(rail):.0f}" width="{W}" height="10" fill="#8b90aa"/>')
o.append(f'<rect x="0" y="{Y(rail)+10:.0f}" width="{W}" height="34" fill="#20244a"/>')
for i,bx in enumerate(range(-18,19,3)):
    col=['#2c5fa8','#a83a3a','#c79a2a'][i%3]
    o.append(f'<rect x="{X(bx)+6:.0f}" y="{Y(rail)+14:.0f}" width="{3*S-12:.0f}" height="26" rx="4" fill="{col}" opacity="0.55"/>')
o.append(f'<rect x="0" y="{Y(rail)+44:.0f}" width="{W}" height="{H-Y(rail)-44:.0f}" fill="url(#floor)"/>')
o.append('</svg>')
open('assets/arena_stands.svg','w').write('\n'.join(o)+'\n')

# The stands' pieces, in the stands' own units (S px a unit): each keeps the whole layer's shapes
# and gradients and shows only its part, so that the pieces laid side by side give the same
# picture. The tier's curved top is one half, drawn mirrored for the other.
tier=f'<path d="M0 {Y(top)+14:.0f} Q{W/2:.0f} {Y(top)-10:.0f} {W} {Y(top)+14:.0f} V{Y(rail):.0f} H0 Z" fill="url(#tier)"/>'
defs=o[1]
capTop,capBottom=Y(top)-2,Y(top)+18
def piece(name,x,y,w,h,body):
    open(f'assets/{name}.svg','w').write(
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w:.0f}" height="{h:.0f}" viewBox="{x:.0f} {y:.0f} {w:.0f} {h:.0f}">\n'
        +defs+'\n'+body+'\n</svg>\n')
piece('stands_cap',0,capTop,W/2,capBottom-capTop,tier)
piece('stands_tier',0,capBottom,S,Y(rail)-capBottom,tier)
railBody=(f'<rect x="0" y="{Y(rail):.0f}" width="{W}" height="10" fill="#8b90aa"/>\n'
          f'<rect x="0" y="{Y(rail)+10:.0f}" width="{W}" height="34" fill="#20244a"/>')
for i,col in enumerate(['#2c5fa8','#a83a3a','#c79a2a']):
    piece(f'stands_rail_{i}',X(-18),Y(rail),3*S,44,railBody+'\n'+
          f'<rect x="{X(-18)+6:.0f}" y="{Y(rail)+14:.0f}" width="{3*S-12:.0f}" height="26" rx="4" fill="{col}" opacity="0.55"/>')
piece('stands_floor',0,Y(rail)+44,S,H-Y(rail)-44,
      f'<rect x="0" y="{Y(rail)+44:.0f}" width="{W}" height="{H-Y(rail)-44:.0f}" fill="url(#floor)"/>')

# The roof's pieces, likewise cut from the far layer's own shapes: above its tiers the truss and
# lamps repeat every 8 units (five truss bays, two lamps), so one tile serves all but the two
# ends (whose neighbours' beams are missing); the banners are laid over the tiles on their own;
# the tiers, whose heads never repeat, are one strip; the floor is tiled as the truss is.
def farPiece(name,x,y,w,h,body):
    open(f'assets/{name}.svg','w').write(
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w:.0f}" height="{h:.0f}" viewBox="{x:.0f} {y:.0f} {w:.0f} {h:.0f}">\n'
        +far[1]+'\n'+'\n'.join(body)+'\n</svg>\n')
isBanner=lambda e:'opacity="0.8"' in e
isRow=lambda e:e.startswith('<circle') and 'url(' not in e and 'r="6"' not in e or (e.startswith('<rect x="0"') and 'rgb(' in e)
isAisle=lambda e:'fill="#1a1d38"' in e
isFloor=lambda e:'fill="#141327"' in e
body=far[2:-1]
overhead=[e for e in body if not (isBanner(e) or isRow(e) or isAisle(e) or isFloor(e))]
tile=8*farS
farPiece('roof_left',0,0,tile,farRows,overhead)
farPiece('roof_truss',4*tile,0,tile,farRows,overhead)
lastLeft=tile*int(farW//tile)
farPiece('roof_right',lastLeft,0,farW-lastLeft,farRows,overhead)
banners=[e for e in body if isBanner(e)]
bannerX=[int(e.split('x="')[1].split('"')[0]) for e in banners]
bannerY=int(banners[0].split('y="')[1].split('"')[0])
for i in range(2):
    e=banners[i]
    farPiece(f'roof_banner_{i}',bannerX[i],bannerY,60,farRows-bannerY,[e])
farPiece('roof_tiers',0,farRows,farW,farFloor-farRows,[e for e in body if not isFloor(e)])
farPiece('roof_floor',0,farFloor,tile,farH-farFloor,[e for e in body if isFloor(e)])
r=['// Made by scripts/art/arena.py from its layout; do not edit.',
   '#include "render/RoofLayout.hpp"','','namespace app {','',
   f'const RoofFrame kRoofFrame{{{farW}, {farH}, {farS}, {tile}, {farRows:.0f}, {farFloor:.0f}}};','',
   'const std::array<RoofBanner, 4> kRoofBanners = {{']
r+=[f'    {{{x}, {bannerY}, 60, {farRows-bannerY:.0f}, {i%2}}},' for i,x in enumerate(bannerX)]
r+=['}};','','} // namespace app','']
open('src/render/RoofLayout.cpp','w').write('\n'.join(r))
subprocess.run(['clang-format','-i','src/render/RoofLayout.cpp'],check=True)

# One figure of radius 15, larger than any, drawn smaller for each (its sides whole pixels, so
# that its shape keeps at every size).
R=15
open('assets/crowd_body.svg','w').write(
    f'<svg xmlns="http://www.w3.org/2000/svg" width="{2*R}" height="{1.6*R:.1f}" viewBox="0 0 {2*R} {1.6*R:.1f}">\n'
    f'<rect width="{2*R}" height="{1.6*R:.1f}" rx="{0.6*R:.1f}" fill="#ffffff"/>\n</svg>\n')
open('assets/crowd_head.svg','w').write(
    f'<svg xmlns="http://www.w3.org/2000/svg" width="{1.24*R:.2f}" height="{1.24*R:.2f}" viewBox="0 0 {1.24*R:.2f} {1.24*R:.2f}">\n'
    f'<circle cx="{0.62*R:.2f}" cy="{0.62*R:.2f}" r="{0.62*R:.2f}" fill="#ffffff"/>\n</svg>\n')
def rgb(c): return ', '.join(f'{int(c[i:i+2],16)}' for i in (1,3,5))
c=['// Made by scripts/art/arena.py from its seeded layout; do not edit.',
   '#include "render/CrowdLayout.hpp"','','namespace app {','',
   f'const CrowdFrame kCrowdFrame{{{W}, {H}, {S}, {capTop:.0f}, {capBottom:.0f}, {Y(rail):.0f}, {Y(rail)+44:.0f}, {X(-18):.0f}}};','',
   'const std::array<CrowdColour, 7> kCrowdBodies = {{']
c+=[f'    {{{rgb(b)}}},' for b in bodies]
c+=['}};','','const std::array<CrowdColour, 4> kCrowdHeads = {{']
c+=[f'    {{{rgb(h)}}},' for h in heads]
c+=['}};','','namespace {','','const CrowdFigure kFigures[] = {']
c+=[f'    {{{row}, {{{bx}, {by}, {bw}, {bh}}}, {{{hx}, {hy}, {hr}f}}, {b}, {h}}},' for row,bx,by,bw,bh,hx,hy,hr,b,h in figures]
c+=['};','','} // namespace','','const std::span<const CrowdFigure> kCrowdFigures = kFigures;','','} // namespace app','']
open('src/render/CrowdLayout.cpp','w').write('\n'.join(c))
subprocess.run(['clang-format','-i','src/render/CrowdLayout.cpp'],check=True)
