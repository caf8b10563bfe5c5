/* Bit fields named H and L are bit fields with their own masks. */
struct st_hl {
    union {
        unsigned char BYTE;
        struct {
            unsigned char H :1;
            unsigned char L :3;
            unsigned char A :2;
            unsigned char B :2;
        } BIT;
    } SEL;
};
#define HL (*(volatile struct st_hl *)0xFFFFE000)
