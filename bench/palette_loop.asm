; The emulator's guest for bench/window_against_emulator.sh: a DOS .COM program that
; does what the intro's show does each frame and nothing more. Mode 13h, a picture of
; diagonal bands of all 256 colours, then per vertical retrace the whole palette
; rotated by one entry and uploaded through the DAC's ports; a key ends it.
;   nasm -f bin -o palette.com palette_loop.asm
        org 100h

        mov ax, 0013h           ; mode 13h
        int 10h
        mov ax, 0A000h
        mov es, ax
        xor di, di
        xor dx, dx              ; dh = row, dl = column (low byte)
        mov bx, 200
rows:   mov cx, 320
        mov al, dh
cols:   stosb                   ; colour = (row + column) mod 256
        inc al
        loop cols
        inc dh
        dec bx
        jnz rows

        xor si, si              ; si = the rotation, 0..255
frame:  mov dx, 03DAh           ; wait for the end of a retrace, then the next start
notin:  in al, dx
        test al, 8
        jnz notin
inret:  in al, dx
        test al, 8
        jz inret

        mov dx, 03C8h           ; DAC write index 0, then 256 entries
        xor al, al
        out dx, al
        inc dx
        mov cx, 256
        mov bx, si
entry:  mov al, bl              ; entry i shows colour (i + rotation): a grey ramp, twice
        shr al, 1
        and al, 3Fh
        out dx, al
        out dx, al
        out dx, al
        inc bl
        loop entry
        inc si
        and si, 0FFh

        mov ah, 01h             ; a key waiting ends the loop
        int 16h
        jz frame
        xor ah, ah
        int 16h
        mov ax, 0003h
        int 10h
        mov ax, 4C00h
        int 21h
