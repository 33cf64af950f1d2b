#!/usr/bin/env python3
"""Estimates a kernel's inner loop on models of processors that are not at hand.

Compiles one source file of the program to assembly as the build does, takes the innermost loop
with the most vector instructions (and no call) out of each function whose name matches, and runs
llvm-mca on it for each processor model, printing the cycles an iteration takes. The figures are a
model's: every load comes from the fastest cache and nothing else runs, so they show which
execution ports bound a loop on each processor (what differs between them), not how fast the
memory is.

    bench/model_loop.py screen/plane_strips.cpp packUnitsAvx2
    bench/model_loop.py platform/window_pixels.cpp coloursToArgbAvx2 --cpus haswell,znver2
"""
import argparse
import pathlib
import re
import shutil
import subprocess
import sys

CPUS = 'haswell,skylake,icelake-client,znver2,znver3'
ROOT = pathlib.Path(__file__).resolve().parent.parent
LABEL = re.compile(r'^(\.L\w+):$')
BACK_JUMP = re.compile(r'^\s*j\w+\s+(\.L\w+)$')
NOISE = re.compile(r'^\s*\.(loc|cfi_\w+|p2align|file|size|type|section|align)\b')


def functions(assembly):
    """The body lines of every function, by mangled name."""
    found, current = {}, None
    for line in assembly.splitlines():
        if re.match(r'^_Z\S*:$', line):
            current = line[:-1]
            found[current] = []
        elif current is not None and not NOISE.match(line):
            found[current].append(line)
    return found


def inner_loops(body):
    """Loops that jump back to their start and hold no other backward jump, most vector work
    first."""
    labels = {}
    loops = []
    for i, line in enumerate(body):
        label = LABEL.match(line)
        if label:
            labels[label.group(1)] = i
            continue
        jump = BACK_JUMP.match(line)
        if jump and jump.group(1) in labels:
            block = body[labels[jump.group(1)] + 1:i + 1]
            if any('call' in b for b in block) or any(BACK_JUMP.match(b) for b in block[:-1]):
                continue
            code = [b for b in block if not LABEL.match(b)]
            loops.append((sum('mm' in b for b in code), code))
    return sorted(loops, key=lambda loop: -loop[0])


def cycles(code, cpu):
    out = subprocess.run(['llvm-mca', f'-mcpu={cpu}', '-iterations=400'], input='\n'.join(code),
                         capture_output=True, text=True, check=True).stdout
    return int(re.search(r'Total Cycles:\s+(\d+)', out).group(1)) / 400


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('source', help='a source file of the program, from the top folder')
    parser.add_argument('function', help='the function, as named in the source')
    parser.add_argument('--cpus', default=CPUS, help=f'llvm-mca models (default {CPUS})')
    args = parser.parse_args()
    if not shutil.which('llvm-mca'):
        sys.exit('llvm-mca is not installed (Debian: apt-get install llvm)')
    compiled = subprocess.run(
        ['c++', '-O2', '-DNDEBUG', '-std=c++20', f'-I{ROOT}', '-S', '-o', '-',
         str(ROOT / args.source)], capture_output=True, text=True)
    if compiled.returncode != 0:
        sys.exit(f'{args.source} does not compile:\n{compiled.stderr}')
    assembly = compiled.stdout
    bodies = functions(assembly)
    names = subprocess.run(['c++filt'], input='\n'.join(bodies), capture_output=True, text=True,
                           check=True).stdout.splitlines()
    wanted = re.compile(r'::' + re.escape(args.function) + r'[<(]')
    shown = 0
    for (mangled, body), name in zip(bodies.items(), names):
        loops = inner_loops(body)
        if not wanted.search(name) or not loops:
            continue
        vector, code = loops[0]
        stores = sum(bool(re.search(r'%[xyz]mm\d+, -?\w*\(', b)) for b in code)
        print(f'{name}\n  {len(code)} instructions, {vector} on vector registers, '
              f'{stores} vector stores an iteration')
        for cpu in args.cpus.split(','):
            print(f'  {cpu:16} {cycles(code, cpu):6.1f} cycles an iteration')
        shown += 1
    if not shown:
        sys.exit(f'no function named {args.function} with a loop in {args.source}')


if __name__ == '__main__':
    main()
